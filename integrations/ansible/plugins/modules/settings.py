#!/usr/bin/python
# Makes a receipt printer's software switches and language settings what a
# settings file, or a list of values, says, through swutil-cli.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

DOCUMENTATION = r"""
---
module: settings
short_description: Make a receipt printer's software switches and language settings match
description:
  - Reads the printer with C(swutil-cli), compares it with a settings file (I(src)) or with the switches and
    language values given, writes only what differs, and reads the printer back to verify the write.
  - Reports C(changed) only when something was written. A printer that already matches gets no write at all.
  - In check mode nothing is written (C(swutil-cli restore --dry-run) or C(write --dry-run)); the task reports
    what would change. When I(src) is not there yet in check mode (a first run, whose copy task copied nothing),
    the task reports C(changed) without reading the printer.
  - In diff mode the task shows each value that differs before and after.
  - A printer that did not take the write, a settings file of another model, and a printer that cannot be reached
    fail the task with the tool's message.
version_added: 2.0.9
extends_documentation_fragment:
  - swutil.printers.printer
options:
  src:
    description:
      - A settings file on the managed host, as C(swutil-cli backup) writes it. A value the file leaves empty
        (C(null)) stays as the printer has it.
      - A file for another model kind fails the task and nothing is written.
    type: path
  switches:
    description:
      - The switches to set, each C(SWb-s) (bank 1 to 6, switch 1 to 8) with C(ON) or C(OFF).
      - YAML reads a bare C(ON) as true and C(OFF) as false; both spellings mean the same here.
      - A switch of a bank the read did not get, or of bank 6 on a model without it, fails the task.
    type: dict
  code_page:
    description:
      - The code page number to set, a number of the window's code page list. The character set stays as the printer
        has it unless I(character_set) is given.
    type: int
    choices: [0, 1, 2, 3, 4, 5, 17, 18, 19, 21, 22, 24, 25, 26, 27, 28, 29, 31, 33, 34, 36, 37]
  character_set:
    description:
      - The international character set number to set (0 to 13, 15 to 18).
    type: int
    choices: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18]
  new_8x16_font:
    description:
      - Whether the alternative 8x16 font is on.
    type: bool
attributes:
  check_mode:
    support: full
    description: Nothing is written; the differences are reported.
  diff_mode:
    support: full
    description: Each value that differs, before and after.
seealso:
  - module: swutil.printers.facts
author:
  - The swutil developers (@norvane)
"""

EXAMPLES = r"""
- name: Keep the till printer as the chain's settings file says
  swutil.printers.settings:
    port: TCP/IP
    host: 192.168.1.50
    src: /etc/swutil/kr5400-till.json

- name: Set two switches and the code page on a USB printer
  swutil.printers.settings:
    port: USB
    model: KR5400
    switches:
      SW3-1: "OFF"
      SW3-8: "ON"
    code_page: 17

- name: A printer on the first serial port at 9600 baud
  swutil.printers.settings:
    port: COM1
    baud: 9600
    src: /etc/swutil/kr4500-kitchen.json
"""

RETURN = r"""
rc:
  description: The exit status of swutil-cli (0 success, 1 a link or printer failure, 2 a refused file or option,
    3 the printer did not take the write, 4 a settings file of another model).
  returned: always
  type: int
  sample: 0
model:
  description: The model name the printer reported; null when it could not be read.
  returned: always
  type: str
  sample: KR-5400
model_kind:
  description: The model kind number of that name; null when no known model has it.
  returned: always
  type: int
  sample: 3
serial_number:
  description: The serial number the printer reported; null when it did not tell it.
  returned: always
  type: str
  sample: KR5400A0012345
differences:
  description:
    - What differed between the printer as read and what was wanted, one item per switch (C(switch), C(before),
      C(after), C(meaningAfter)), per language value (C(value), C(before), C(after)) and per bank the read did not
      get (C(bank), C(before), C(after)). Empty when the printer already matched.
    - Null when nothing was compared (the printer could not be read, the file was refused or is for another model).
  returned: always
  type: list
  elements: dict
  sample: [{"switch": "SW3-1", "before": "ON", "after": "OFF", "meaningAfter": "Raster Bitmap Printing - Batch Print"}]
written:
  description: Each frame of the write that went out, in order. Empty when nothing was written.
  returned: always
  type: list
  elements: str
  sample: [unlock, code page 17, code page name Cyrillic, character set 0, new 8x16 font OFF, SW3 = 241, lock]
not_written:
  description: The frames of a failed write that did not go out.
  returned: always
  type: list
  elements: str
  sample: []
verify:
  description:
    - What the read-back after the write found; C(matches) is true when the printer holds every value written,
      C(differences) lists what it does not hold, in the form of I(differences), and C(unverified) names the
      values written that the read-back could not show, and the task then fails as not verified.
    - Null when nothing was written.
  returned: always
  type: dict
  sample: {"matches": true, "differences": [], "unverified": []}
stderr:
  description: What swutil-cli wrote on standard error.
  returned: always
  type: str
"""

import os

from ansible.module_utils.basic import AnsibleModule
from ansible.module_utils.parsing.convert_bool import boolean

from ansible_collections.swutil.printers.plugins.module_utils.swutil_cli import (
    PRINTER_ARGUMENT_SPEC,
    PRINTER_REQUIRED_IF,
    check_printer_options,
    error_text,
    run_tool,
)

VALUES = ('switches', 'code_page', 'character_set', 'new_8x16_font')
# The numbers of the window's code page list, and of its character set list (14 is not one).
CODE_PAGES = (0, 1, 2, 3, 4, 5, 17, 18, 19, 21, 22, 24, 25, 26, 27, 28, 29, 31, 33, 34, 36, 37)
CHARACTER_SETS = tuple(number for number in range(19) if number != 14)


def on_off(flag):
    return 'ON' if flag else 'OFF'


def value_arguments(module):
    """The `write` options for the switches and language values given."""
    params = module.params
    arguments = []
    for switch, state in (params['switches'] or {}).items():
        try:
            arguments += ['--set', '%s=%s' % (switch, on_off(boolean(state, strict=True)))]
        except TypeError:
            module.fail_json(msg='switches: %s takes ON or OFF, not %r' % (switch, state))
    if params['code_page'] is not None:
        arguments += ['--code-page', str(params['code_page'])]
    if params['character_set'] is not None:
        arguments += ['--character-set', str(params['character_set'])]
    if params['new_8x16_font'] is not None:
        arguments += ['--new-8x16-font', on_off(params['new_8x16_font'])]
    return arguments


def described(difference):
    """A difference's name, what the printer had and what is wanted, as texts."""
    d = difference
    if 'switch' in d:
        return d['switch'], d['before'], '%s  %s' % (d['after'], d['meaningAfter'])
    if 'value' in d:
        shown = ['(not reported)' if v is None else str(v) for v in (d['before'], d['after'])]
        return d['value'], shown[0], shown[1]
    return 'SW%s' % d['bank'], '(not read)', '(not read)' if d['after'] is None else str(d['after'])


def difference_lines(differences):
    """Each difference as a line before and a line after, for diff mode."""
    before = after = ''
    for name, was, wanted in map(described, differences):
        before += '%s  %s\n' % (name, was)
        after += '%s  %s\n' % (name, wanted)
    return before, after


NOT_TAKEN = 3  # the exit status of a write the read-back does not show


def failure_message(status, document, stderr):
    """The tool's reason; for a write the printer did not take, what it did not take."""
    verify = document.get('verify') if document else None
    if status == NOT_TAKEN and verify and verify['differences']:
        kept = ['%s %s (wanted %s)' % described(d) for d in verify['differences']]
        return 'the printer did not take the write: ' + '; '.join(kept)
    if document and document.get('message'):
        return document['message']
    return error_text(stderr) or 'swutil-cli ended with status %d' % status


def main():
    argument_spec = dict(PRINTER_ARGUMENT_SPEC)
    argument_spec.update(
        src=dict(type='path'),
        switches=dict(type='dict'),
        code_page=dict(type='int', choices=list(CODE_PAGES)),
        character_set=dict(type='int', choices=list(CHARACTER_SETS)),
        new_8x16_font=dict(type='bool'),
    )
    module = AnsibleModule(
        argument_spec=argument_spec,
        mutually_exclusive=[('src', value) for value in VALUES],
        required_one_of=[('src',) + VALUES],
        required_if=PRINTER_REQUIRED_IF,
        supports_check_mode=True,
    )
    check_printer_options(module)
    src = module.params['src']
    if module.check_mode and src is not None and not os.path.exists(src):
        # A first run with --check: the task that puts the file in place
        # copied nothing, so there is nothing to compare with yet.
        module.exit_json(changed=True, msg='%s is not there yet: a check run copies nothing to compare with' % src,
                         rc=0, differences=None, written=[], not_written=[], verify=None)
    if module.params['src'] is not None:
        command, arguments = 'restore', [module.params['src']]
    else:
        command, arguments = 'write', value_arguments(module)
    if module.check_mode:
        arguments.append('--dry-run')
    status, document, stderr = run_tool(module, command, arguments)

    doc = document or {}
    differences = doc.get('differences')
    written = doc.get('written') or []
    result = dict(
        rc=status,
        model=doc.get('model'),
        model_kind=doc.get('modelKind'),
        serial_number=doc.get('serialNumber'),
        differences=differences,
        written=written,
        not_written=doc.get('notWritten') or [],
        verify=doc.get('verify'),
        stderr=stderr,
        # Changed when something went out; in check mode, when something would.
        changed=bool(differences) if module.check_mode else bool(written),
    )
    if differences and module._diff:
        before, after = difference_lines(differences)
        printer = ' '.join(text for text in (result['model'], result['serial_number']) if text)
        result['diff'] = dict(before=before, after=after, before_header='printer ' + printer,
                              after_header=module.params['src'] or 'wanted')
    if status != 0 or document is None:
        module.fail_json(msg=failure_message(status, document, stderr), **result)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
