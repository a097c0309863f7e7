# printer_info's data from an inventory record: the address, and counters as
# numbers or null.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

from ansible_collections.swutil.printers.plugins.modules.printer_info import printer_data

RECORD = {
    'host': '10.0.0.2', 'port': 9101, 'link': 'TCP/IP', 'ok': True, 'error': None, 'model': 'KR-5400',
    'modelKind': 3, 'serialNumber': 'KR5400A0012345', 'firmwareRevision': 'KR5400 V2.11',
    'installationDate': '2021/03/15', 'hoursPowered': 1532, 'linesPrinted': 1290455, 'cutPaperCount': None,
    'failedPaperCuts': 3, 'languageModel': 'STANDARD', 'fontRom': None, 'codePage': '17 - Cyrillic',
    'internationalCharacterSet': '0 - U.S.A.', 'new8x16Font': 'OFF', 'banks': [8, 2, 240, 16, 0, None],
}


def test_a_tcp_printer_is_named_by_its_address_and_port():
    data = printer_data(RECORD)
    assert data['address'] == '10.0.0.2:9101'
    assert data['port'] == 'TCP/IP'
    assert data['counters'] == {'hours_powered': 1532, 'lines_printed': 1290455, 'cut_paper_count': None,
                                'failed_paper_cuts': 3}
    assert data['language']['font_rom'] is None
    assert data['banks'] == [8, 2, 240, 16, 0, None]


def test_a_printer_on_another_link_is_named_by_its_port():
    record = dict(RECORD, host=None, port=None, link='COM3')
    assert printer_data(record)['address'] == 'COM3'
