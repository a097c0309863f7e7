# The printer options as swutil-cli takes them, and the checks that name the
# module's own options.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

import pytest

from ansible_collections.swutil.printers.plugins.module_utils.swutil_cli import (
    PORTS,
    check_printer_options,
    error_text,
    printer_arguments,
)


class Failed(Exception):
    pass


class FakeModule:
    def __init__(self, **params):
        self.params = dict.fromkeys(('host', 'tcp_port', 'baud', 'parity', 'handshake', 'model', 'pace_scale'))
        self.params.update(port='TCP/IP', quick=False)
        self.params.update(params)

    def fail_json(self, msg, **kwargs):
        raise Failed(msg)


def test_the_port_list_is_the_windows():
    assert PORTS[:2] == ['TCP/IP', 'USB']
    assert PORTS[2:] == ['COM%d' % n for n in range(1, 21)]


@pytest.mark.parametrize('params, arguments', [
    (dict(host='10.0.0.2'), ['TCP/IP', '--host', '10.0.0.2']),
    (dict(host='10.0.0.2', tcp_port=9101, quick=True), ['TCP/IP', '--host', '10.0.0.2', '--port', '9101', '--quick']),
    (dict(port='COM3', baud=9600, parity='EVEN', handshake='XON/XOFF'),
     ['COM3', '--baud', '9600', '--parity', 'EVEN', '--handshake', 'XON/XOFF']),
    (dict(port='USB', model='KR5400', pace_scale=0.5), ['USB', '--model', 'KR5400', '--pace-scale', '0.5']),
])
def test_printer_arguments_are_a_list_of_the_options_given(params, arguments):
    assert printer_arguments(FakeModule(**params).params) == arguments


@pytest.mark.parametrize('params, named', [
    (dict(tcp_port=0), 'tcp_port'),
    (dict(tcp_port=65536), 'tcp_port'),
    (dict(pace_scale=0.0), 'pace_scale'),
    (dict(pace_scale=1.5), 'pace_scale'),
])
def test_values_the_tool_would_refuse_fail_with_the_modules_own_name(params, named):
    with pytest.raises(Failed) as failed:
        check_printer_options(FakeModule(**params))
    assert str(failed.value).startswith(named)


def test_values_in_range_pass():
    check_printer_options(FakeModule(tcp_port=1, pace_scale=1.0))
    check_printer_options(FakeModule(tcp_port=65535, pace_scale=0.05))


def test_error_text_joins_the_lines_with_text():
    assert error_text('Read software switch FAILED\n\n  Nothing answered.  \n') == \
        'Read software switch FAILED; Nothing answered.'
