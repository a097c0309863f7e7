#!/usr/bin/python
# Gathers a receipt printer's inventory as facts, through swutil-cli read.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

DOCUMENTATION = r"""
---
module: facts
short_description: Gather a receipt printer's model, serial number, firmware, counters and switch banks as facts
description:
  - Reads the printer with C(swutil-cli read --json) and returns what it reported as the fact C(receipt_printer).
  - It only reads; nothing is sent that changes the printer, so the task is never C(changed) and runs in check mode
    as it does otherwise.
  - A printer that cannot be read fails the task with the tool's message.
  - For several printers on one host, register each task's result and take C(ansible_facts.receipt_printer) from it,
    as each read sets the same fact.
version_added: 2.0.9
deprecated:
  removed_in: 3.0.0
  why: A module named facts that sets one fact per printer; printer_info returns the data and leaves naming it to
    the play.
  alternative: Use M(swutil.printers.printer_info) and register its result.
extends_documentation_fragment:
  - swutil.printers.printer
attributes:
  check_mode:
    support: full
    description: The module only reads.
  diff_mode:
    support: none
    description: Nothing changes.
  facts:
    support: full
    description: The printer's inventory as C(receipt_printer).
seealso:
  - module: swutil.printers.printer_info
  - module: swutil.printers.settings
author:
  - The swutil developers (@norvane)
"""

EXAMPLES = r"""
- name: Take stock of the till printer
  swutil.printers.facts:
    port: TCP/IP
    host: 192.168.1.50

- name: Say which printers have cut over a million receipts
  ansible.builtin.debug:
    msg: "{{ inventory_hostname }}: {{ receipt_printer.serial_number }} has cut {{ receipt_printer.counters.cut_paper_count }}"
  when: receipt_printer.counters.cut_paper_count | int > 1000000
"""

RETURN = r"""
ansible_facts:
  description: The printer's inventory.
  returned: success
  type: complex
  contains:
    receipt_printer:
      description:
        - What the printer reported. Texts are the printer's own, without the blanks around them; an empty text is
          a value the printer did not tell.
      returned: success
      type: complex
      contains:
        port:
          description: The port it was read over.
          type: str
          sample: TCP/IP
        model:
          description: The model name the printer reported.
          type: str
          sample: KR-5400
        model_kind:
          description: The model kind number of that name.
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
          description: Its counters, as the printer tells them (texts of digits).
          type: dict
          sample: {"hours_powered": "1532", "cut_paper_count": "48210", "lines_printed": "1290455",
                   "failed_paper_cut": "3"}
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
          sample: [8, 2, 240, 16, 0, 255]
        switches:
          description: Each switch C(SWb-s) with its C(state) (C(ON), C(OFF), or null) and its C(meaning) on this model.
          type: dict
          sample: {"SW1-1": {"state": "ON", "meaning": "Baud Rate - 38400"}}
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

COUNTERS = (('hours_powered', 'hoursPowered'), ('cut_paper_count', 'cutPaperCount'),
            ('lines_printed', 'linePrinted'), ('failed_paper_cut', 'failedPaperCut'))


def printer_facts(read):
    """The fact from `swutil-cli read --json`'s document."""
    information = read['information']
    language = read['language']
    banks = [value if replied else None for value, replied in zip(read['banks'], read['bankReplied'])]
    return dict(
        port=read['port'],
        model=information['modelName'].strip(),
        model_kind=read['model']['kind'],
        serial_number=information['serialNumber'].strip(),
        firmware_revision=information['firmwareRevision'].strip(),
        installation_date=information['installationDate'].strip(),
        counters=dict((name, information[key].strip()) for name, key in COUNTERS),
        language=dict((name, language[key].strip()) for name, key in LANGUAGE),
        banks=banks,
        switches=dict((s['switch'], dict(state=s['state'], meaning=s['label']['text'])) for s in read['switches']),
    )


def main():
    module = AnsibleModule(argument_spec=dict(PRINTER_ARGUMENT_SPEC), required_if=PRINTER_REQUIRED_IF,
                           supports_check_mode=True)
    check_printer_options(module)
    status, document, stderr = run_tool(module, 'read', [])
    if status != 0 or document is None:
        module.fail_json(msg=error_text(stderr) or 'swutil-cli read ended with status %d' % status, rc=status,
                         stderr=stderr)
    module.exit_json(changed=False, ansible_facts=dict(receipt_printer=printer_facts(document)))


if __name__ == '__main__':
    main()
