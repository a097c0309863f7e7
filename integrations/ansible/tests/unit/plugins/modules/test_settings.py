# settings: the lists its code page and character set options take, and how
# differences are shown in diff mode.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

from ansible_collections.swutil.printers.plugins.modules.settings import (
    CHARACTER_SETS,
    CODE_PAGES,
    difference_lines,
)


def test_the_lists_are_the_windows():
    assert 14 not in CHARACTER_SETS and CHARACTER_SETS[0] == 0 and CHARACTER_SETS[-1] == 18
    assert len(CHARACTER_SETS) == 18
    assert CODE_PAGES[:6] == (0, 1, 2, 3, 4, 5) and 6 not in CODE_PAGES and CODE_PAGES[-1] == 37


def test_each_difference_is_a_line_before_and_after():
    before, after = difference_lines([
        {'switch': 'SW3-1', 'before': 'ON', 'after': 'OFF', 'meaningAfter': 'Auto cutter - OFF'},
        {'value': 'Code Page', 'before': None, 'after': 17},
    ])
    assert before == 'SW3-1  ON\nCode Page  (not reported)\n'
    assert after == 'SW3-1  OFF  Auto cutter - OFF\nCode Page  17\n'
