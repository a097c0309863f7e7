#!/usr/bin/python
# Returns what a receipt printer reports: its address, model, serial number,
# firmware, counters, language values and switch banks, through
# swutil-cli inventory.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

DOCUMENTATION = r"""
---
module: printer_info
short_description: Read a receipt printer's model, serial number, firmware, counters and switch banks
description:
  - Reads the printer with C(swutil-cli inventory --json) and returns what it reported as I(printer).
  - It only reads; nothing is sent that changes the printer, so the task is never C(changed) and runs in check mode
    as it does otherwise.
  - A printer that cannot be read fails the task with the reason the tool gives.
version_added: 2.0.9
extends_documentation_fragment:
  - swutil.printers.printer
attributes:
  check_mode:
    support: full
    description: The module only reads.
  diff_mode:
    support: none
    description: Nothing changes.
seealso:
  - module: swutil.printers.settings
author:
  - The swutil developers (@norvane)
"""

EXAMPLES = r"""
- name: Take stock of the till printer
  swutil.printers.printer_info:
    port: TCP/IP
    host: 192.168.1.50
  register: till

- name: Say which printers have cut over a million receipts
  ansible.builtin.debug:
    msg: "{{ till.printer.address }}: {{ till.printer.serial_number }} has cut {{ till.printer.counters.cut_paper_count }}"
  when: till.printer.counters.cut_paper_count is not none and till.printer.counters.cut_paper_count > 1000000
"""

RETURN = r"""
printer:
  description:
    - What the printer reported. Texts are the printer's own without the blanks around them; C(null) is a value
      the printer did not tell.
  returned: success
  type: dict
  contains:
    address:
      description: C(A.B.C.D:PORT) for a printer on TCP/IP, else the port it was read over.
      type: str
      sample: 192.168.1.50:9100
    port:
      description: The port it was read over.
      type: str
      sample: TCP/IP
    model:
      description: The model name the printer reported.
      type: str
      sample: KR-5400
    model_kind:
      description: The model kind number of that name; null for a name no kind has.
      type: int
      sample: 3
    serial_number:
      description: Its serial number.
      type: str
      sample: KR5400A0012345
    firmware_revision:
      description: Its firmware revision.
      type: str
      sample: KR5400 V2.11
    installation_date:
      description: The installation date it keeps.
      type: str
      sample: 2021/03/15
    counters:
      description: Its counters as numbers; null for one the printer did not send as digits.
      type: dict
      sample: {"hours_powered": 1532, "lines_printed": 1290455, "cut_paper_count": 48210, "failed_paper_cuts": 3}
    language:
      description: The language settings as the window shows them.
      type: dict
      sample: {"language_model": "STANDARD", "font_rom": "FR-B2", "code_page": "17 - Cyrillic",
               "international_character_set": "0 - U.S.A.", "new_8x16_font": "OFF"}
    banks:
      description: The values of the switch banks SW1 to SW6 (a set bit is OFF); null for a bank the read did not
        get a usable value for.
      type: list
      elements: int
      sample: [8, 2, 240, 16, 0, null]
"""

from ansible.module_utils.basic import AnsibleModule

from ansible_collections.swutil.printers.plugins.module_utils.swutil_cli import (
    PRINTER_ARGUMENT_SPEC,
    LANGUAGE,
    PRINTER_REQUIRED_IF,
    check_printer_options,
    error_text,
    run_tool,
)

COUNTERS = (('hours_powered', 'hoursPowered'), ('lines_printed', 'linesPrinted'),
            ('cut_paper_count', 'cutPaperCount'), ('failed_paper_cuts', 'failedPaperCuts'))


def printer_data(record):
    """The returned data from `swutil-cli inventory --json`'s record."""
    if record.get('host') is not None:
        address = '%s:%d' % (record['host'], record['port'])
    else:
        address = record['link']
    return dict(
        address=address,
        port=record['link'],
        model=record['model'],
        model_kind=record['modelKind'],
        serial_number=record['serialNumber'],
        firmware_revision=record['firmwareRevision'],
        installation_date=record['installationDate'],
        counters=dict((name, record[key]) for name, key in COUNTERS),
        language=dict((name, record[key]) for name, key in LANGUAGE),
        banks=record['banks'],
    )


def main():
    module = AnsibleModule(argument_spec=dict(PRINTER_ARGUMENT_SPEC), required_if=PRINTER_REQUIRED_IF,
                           supports_check_mode=True)
    check_printer_options(module)
    status, record, stderr = run_tool(module, 'inventory', [])
    if status != 0 or record is None or not record.get('ok'):
        reason = (record or {}).get('error') or error_text(stderr)
        module.fail_json(msg=reason or 'swutil-cli inventory ended with status %d' % status, rc=status, stderr=stderr)
    module.exit_json(changed=False, printer=printer_data(record))


if __name__ == '__main__':
    main()
