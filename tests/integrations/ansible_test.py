#!/usr/bin/env python3
"""The Ansible collection swutil.printers against simulated printers.

Debian's ansible-playbook runs the modules with a local connection, as on a
shop's host; they run swutil-cli against printer-sim on 127.0.0.x. What each
printer received comes from the simulator's own log of every frame.

Usage: ansible_test.py SWUTIL_CLI PRINTER_SIM COLLECTION_DIR
"""

import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

PACE_SCALE = 0.1  # as the tool's own tests pace TCP
WAIT = 30  # seconds: the bound on any one wait for a simulator
RUN_LIMIT = 240  # seconds: the bound on one ansible-playbook run

SWUTIL_CLI, PRINTER_SIM, COLLECTION = (os.path.abspath(path) for path in sys.argv[1:4])

# What the simulator's KR-5400 reports of itself.
KR5400_SERIAL = 'KR5400A0012345'
KR5400_COUNTERS = {'hours_powered': '1532', 'cut_paper_count': '48210', 'lines_printed': '1290455',
                   'failed_paper_cut': '3'}


class Simulator:
    """printer-sim on a loopback address and a free port, its log kept."""

    def __init__(self, address, *options):
        self.process = subprocess.Popen([PRINTER_SIM, '--tcp', address + ':0', *options], stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, errors='replace')
        self.lines = []
        self.changed = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        self.wait_for(lambda lines: len(lines) > 0, 'its address')
        self.host, port = self.lines[0].rsplit(':', 1)
        self.port = int(port)
        self.sentinels = 0

    def _read(self):
        for line in self.process.stdout:
            with self.changed:
                self.lines.append(line.rstrip('\n'))
                self.changed.notify_all()

    def wait_for(self, done, what):
        with self.changed:
            if not self.changed.wait_for(lambda: done(self.lines), timeout=WAIT):
                raise AssertionError('printer-sim did not show %s within %d s' % (what, WAIT))

    def mark(self):
        """Where the log is now, to look at what comes after."""
        with self.changed:
            return len(self.lines)

    def frames_since(self, mark):
        """What each frame received since `mark` was, once every frame before now is in the log."""
        # The simulator logs frames in the order they come: a text sent now
        # shows up after every frame sent before it.
        self.sentinels += 1
        sentinel = 'sentinel %d' % self.sentinels
        with socket.create_connection((self.host, self.port), timeout=WAIT) as connection:
            connection.sendall(sentinel.encode() + b'\n')
            self.wait_for(lambda lines: any(sentinel in line for line in lines[mark:]), sentinel)
        with self.changed:
            frames = [line.split(' | ', 1)[1] for line in self.lines[mark:] if line.startswith('<- ')]
        return [frame for frame in frames if sentinel not in frame]

    def writes_since(self, mark):
        """The frames since `mark` that unlock, write or lock."""
        return [f for f in self.frames_since(mark) if f in ('unlock', 'lock') or f.startswith('write ')]

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class AnsibleCollectionTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.playbook_tool = shutil.which('ansible-playbook')
        cls.doc_tool = shutil.which('ansible-doc')
        if not cls.playbook_tool or not cls.doc_tool:
            raise AssertionError("ansible-playbook and ansible-doc are missing: install Debian's ansible-core "
                                 '(scripts/deps.sh --tests does)')
        cls.work = tempfile.mkdtemp(prefix='ansible-test-')
        # The collection as Ansible looks for it: ansible_collections/NAMESPACE/NAME.
        collections = os.path.join(cls.work, 'collections')
        os.makedirs(os.path.join(collections, 'ansible_collections', 'swutil'))
        os.symlink(COLLECTION, os.path.join(collections, 'ansible_collections', 'swutil', 'printers'))
        config = os.path.join(cls.work, 'ansible.cfg')
        open(config, 'w').close()
        cls.env = dict(os.environ, ANSIBLE_CONFIG=config, ANSIBLE_COLLECTIONS_PATH=collections,
                       ANSIBLE_HOME=os.path.join(cls.work, 'home'),
                       ANSIBLE_LOCAL_TEMP=os.path.join(cls.work, 'local-tmp'),
                       ANSIBLE_REMOTE_TEMP=os.path.join(cls.work, 'remote-tmp'), ANSIBLE_NOCOLOR='1',
                       ANSIBLE_RETRY_FILES_ENABLED='0', ANSIBLE_LOCALHOST_WARNING='0',
                       PYTHONDONTWRITEBYTECODE='1')  # nothing written into the source tree
        cls.inventory = cls.write_json('inventory.yml', {'shop': {'hosts': {'till-host': {
            'ansible_connection': 'local', 'ansible_python_interpreter': '{{ ansible_playbook_python }}'}}}})
        cls.runs = 0

        cls.simulators = []
        cls.shop = cls.simulator('127.0.0.2', '--model', 'KR-5400')
        cls.stubborn = cls.simulator('127.0.0.3', '--model', 'KR-5400', '--ignore-bank-writes')
        cls.other = cls.simulator('127.0.0.4', '--model', 'KR-6000')
        cls.gone = cls.simulator('127.0.0.5')
        cls.gone.stop()  # its port refuses

        # The chain's file: the shop's printer as it should be. The printer has
        # drifted from it since: SW3-1 and the code page.
        saved = os.path.join(cls.work, 'saved.json')
        cls.swutil('backup', cls.shop, '-o', saved)
        with open(saved) as file:
            wanted = json.load(file)
        wanted['banks'][2] ^= 0x01
        wanted['language']['codePage'] = 17
        cls.wanted = wanted
        cls.file = cls.write_json('kr5400-till.json', wanted)

    @classmethod
    def tearDownClass(cls):
        for simulator in cls.simulators:
            simulator.stop()
        shutil.rmtree(cls.work, ignore_errors=True)

    @classmethod
    def simulator(cls, address, *options):
        simulator = Simulator(address, *options)
        cls.simulators.append(simulator)
        return simulator

    @classmethod
    def write_json(cls, name, value):
        path = os.path.join(cls.work, name)
        with open(path, 'w') as file:
            json.dump(value, file)
        return path

    @classmethod
    def swutil(cls, command, simulator, *arguments):
        run = subprocess.run([SWUTIL_CLI, command, 'TCP/IP', '--host', simulator.host, '--port', str(simulator.port),
                              '--pace-scale', str(PACE_SCALE), *arguments], capture_output=True, text=True,
                             timeout=RUN_LIMIT)
        if run.returncode != 0:
            raise AssertionError('swutil-cli %s failed: %s' % (command, run.stderr))
        return run.stdout

    @staticmethod
    def printer(simulator):
        """The module options that reach `simulator`."""
        return {'port': 'TCP/IP', 'host': simulator.host, 'tcp_port': simulator.port, 'pace_scale': PACE_SCALE,
                'swutil_cli': SWUTIL_CLI}

    def play(self, tasks, *options):
        """Runs `tasks` on the shop's host (each may fail without stopping the
        play) and gives each one's registered result, in order."""
        type(self).runs += 1
        results = os.path.join(self.work, 'results-%d.json' % self.runs)
        names = ['result_%d' % i for i in range(len(tasks))]
        tasks = [dict(task, register=name, ignore_errors=True) for task, name in zip(tasks, names)]
        tasks.append({'name': 'Keep the results', 'check_mode': False, 'ansible.builtin.copy': {
            'dest': results, 'content': '{{ [%s] | to_json }}' % ', '.join(names)}})
        playbook = self.write_json('play-%d.yml' % self.runs, [{'hosts': 'shop', 'gather_facts': False,
                                                                'tasks': tasks}])
        run = subprocess.run([self.playbook_tool, '-i', self.inventory, playbook, *options], env=self.env,
                             cwd=self.work, capture_output=True, text=True, timeout=RUN_LIMIT)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        with open(results) as file:
            return json.load(file), run.stdout

    def settings(self, simulator, **values):
        return {'swutil.printers.settings': dict(self.printer(simulator), **values)}

    def assert_printer_holds_the_file(self, simulator):
        held = json.loads(self.swutil('backup', simulator))
        self.assertEqual(held['banks'], self.wanted['banks'])
        self.assertEqual(held['language'], self.wanted['language'])

    def test_1_check_mode_reports_the_change_and_writes_nothing(self):
        mark = self.shop.mark()
        (result,), output = self.play([self.settings(self.shop, src=self.file)], '--check', '--diff')
        self.assertFalse(result.get('failed'), result)
        self.assertTrue(result['changed'], result)
        self.assertEqual([d.get('switch', d.get('value')) for d in result['differences']], ['SW3-1', 'Code Page'])
        self.assertEqual(result['written'], [])
        self.assertIsNone(result['verify'])
        self.assertIn('SW3-1  ON\n', result['diff']['before'])
        self.assertIn('SW3-1  OFF  ', result['diff']['after'])
        self.assertIn('+Code Page  17', output, 'diff mode shows the change')
        self.assertEqual(self.shop.writes_since(mark), [])

    def test_2_a_run_writes_what_differs_and_fails_where_it_must(self):
        marks = {simulator: simulator.mark() for simulator in (self.shop, self.other)}
        applied, stubborn, other, facts, shown, unreachable = self.play([
            self.settings(self.shop, src=self.file),
            self.settings(self.stubborn, src=self.file),
            self.settings(self.other, src=self.file),
            {'swutil.printers.facts': self.printer(self.shop)},
            {'ansible.builtin.debug': {'msg': '{{ receipt_printer.serial_number }}'}},
            {'swutil.printers.facts': self.printer(self.gone)},
        ])[0]

        self.assertFalse(applied.get('failed'), applied)
        self.assertTrue(applied['changed'], applied)
        self.assertEqual(applied['verify'], {'matches': True, 'differences': [], 'unverified': []})
        self.assertIn('SW3 = %d' % self.wanted['banks'][2], applied['written'])
        writes = self.shop.writes_since(marks[self.shop])
        self.assertEqual((writes[0], writes[-1]), ('unlock', 'lock'), writes)
        self.assertIn('write bank 3 = "%d"' % self.wanted['banks'][2], writes)
        self.assertIn('write code page = "17"', writes)
        self.assert_printer_holds_the_file(self.shop)

        self.assertTrue(stubborn.get('failed'), stubborn)
        self.assertIn('did not take the write', stubborn['msg'], stubborn)
        self.assertIn('SW3-1', stubborn['msg'])
        self.assertEqual(stubborn['rc'], 3)
        self.assertFalse(stubborn['verify']['matches'])
        self.assertTrue(stubborn['changed'], 'frames went out')

        self.assertTrue(other.get('failed'), other)
        self.assertEqual(other['rc'], 4)
        self.assertIn('is for "KR-5400"', other['msg'])
        self.assertIn('the printer is "KR-6000"', other['msg'])
        self.assertFalse(other['changed'], other)
        self.assertEqual(self.other.writes_since(marks[self.other]), [])

        self.assertFalse(facts.get('failed'), facts)
        self.assertFalse(facts['changed'])
        printer = facts['ansible_facts']['receipt_printer']
        self.assertEqual(printer['serial_number'], KR5400_SERIAL)
        self.assertEqual(printer['counters'], KR5400_COUNTERS)
        self.assertEqual((printer['model'], printer['model_kind']), ('KR-5400', 3))
        self.assertEqual(printer['banks'][2], self.wanted['banks'][2], 'the facts come from the printer')
        self.assertEqual(printer['switches']['SW3-1']['state'], 'OFF')
        self.assertEqual(shown['msg'], KR5400_SERIAL, 'the facts are set for later tasks')

        self.assertTrue(unreachable.get('failed'), unreachable)
        self.assertIn('refused', unreachable['msg'])

    def test_3_a_second_run_changes_nothing_and_sends_no_write(self):
        mark = self.shop.mark()
        (again,), _ = self.play([self.settings(self.shop, src=self.file)])
        self.assertFalse(again.get('failed'), again)
        self.assertFalse(again['changed'], again)
        self.assertEqual((again['differences'], again['written']), ([], []))
        self.assertEqual(self.shop.writes_since(mark), [])

    def test_4_switches_and_language_values_given_in_the_play(self):
        # YAML reads a bare OFF as false: both mean OFF.
        values = {'switches': {'SW2-1': False, 'SW2-3': 'OFF'}, 'new_8x16_font': True}
        mark = self.shop.mark()
        first, second = self.play([self.settings(self.shop, **values), self.settings(self.shop, **values)])[0]
        self.assertFalse(first.get('failed'), first)
        self.assertTrue(first['changed'], first)
        self.assertEqual(sorted(d.get('switch', d.get('value')) for d in first['differences']),
                         ['New 8x16 Font', 'SW2-1', 'SW2-3'])
        self.assertFalse(second['changed'], second)
        bank2 = self.wanted['banks'][1] | 0x05
        self.assertEqual([w for w in self.shop.writes_since(mark) if w.startswith('write bank 2 ')],
                         ['write bank 2 = "%d"' % bank2], 'the second task writes nothing')

    def test_5_option_like_or_unknown_ports_are_refused_in_the_modules_own_words(self):
        mark = self.shop.mark()
        cases = [('port', '--help'), ('port', 'COM21'), ('port', 'LPT1'), ('host', '--version'),
                 ('model', '-h')]
        tasks = []
        for name, value in cases:
            for module in ('swutil.printers.settings', 'swutil.printers.facts'):
                options = dict(self.printer(self.shop), **{name: value})
                if module == 'swutil.printers.settings':
                    options['src'] = self.file
                tasks.append({module: options})
        results = self.play(tasks)[0]
        for (name, value), result in zip([c for c in cases for _ in range(2)], results):
            self.assertTrue(result.get('failed'), result)
            # Ansible's own check of the port's choices, or the module's.
            self.assertIn(name, result['msg'])
            self.assertIn(value, result['msg'])
            self.assertNotIn('swutil-cli', result['msg'])
        self.assertEqual(self.shop.writes_since(mark), [])

    def test_6_the_modules_pages_render_without_warnings(self):
        for module, says in (('settings', 'src'), ('facts', 'receipt_printer'), ('printer_info', 'address')):
            run = subprocess.run([self.doc_tool, 'swutil.printers.' + module], env=self.env, cwd=self.work,
                                 capture_output=True, text=True, timeout=RUN_LIMIT)
            self.assertEqual(run.returncode, 0, run.stderr)
            if module == 'facts':
                # Its one warning: that it is deprecated.
                self.assertTrue(run.stderr.startswith('[DEPRECATION WARNING]: swutil.printers.facts has been '
                                                      'deprecated.'), run.stderr)
                self.assertEqual(run.stderr.count('WARNING'), 1, run.stderr)
            else:
                self.assertEqual(run.stderr, '', 'ansible-doc warns')
            self.assertNotIn('WARNING', run.stdout)
            self.assertIn('swutil.printers.' + module, run.stdout)
            for option in ('port', 'host', 'tcp_port', 'baud', 'parity', 'handshake', 'model', 'quick',
                           'swutil_cli', says):
                self.assertIn(option, run.stdout, module)

    def test_6_printer_info_with_the_printer_options_set_once_for_the_group(self):
        mark = self.shop.mark()
        printer = self.printer(self.shop)
        playbook = self.write_json('module-defaults.yml', [{
            'hosts': 'shop', 'gather_facts': False,
            'module_defaults': {'group/swutil.printers.printers': printer},
            'tasks': [{'swutil.printers.printer_info': {}, 'register': 'info'},
                      {'swutil.printers.facts': {}, 'register': 'facts'},
                      {'check_mode': False, 'ansible.builtin.copy': {
                          'dest': os.path.join(self.work, 'info.json'), 'content': '{{ [info, facts] | to_json }}'}}]}])
        run = subprocess.run([self.playbook_tool, '-i', self.inventory, playbook], env=self.env, cwd=self.work,
                             capture_output=True, text=True, timeout=RUN_LIMIT)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        # The old module keeps working, and says it goes.
        self.assertIn('swutil.printers.facts has been deprecated', ' '.join((run.stdout + run.stderr).split()))
        with open(os.path.join(self.work, 'info.json')) as file:
            info, facts = json.load(file)
        self.assertFalse(info['changed'])
        printer = info['printer']
        self.assertEqual(printer['address'], '%s:%d' % (self.shop.host, self.shop.port))
        self.assertEqual(printer['model'], 'KR-5400')
        self.assertEqual(printer['serial_number'], KR5400_SERIAL)
        self.assertEqual(printer['counters'], dict((name, int(value)) for name, value in KR5400_COUNTERS.items()
                                                   if name != 'failed_paper_cut') | {'failed_paper_cuts': 3})
        self.assertEqual(len(printer['banks']), 6)
        self.assertEqual(facts['ansible_facts']['receipt_printer']['serial_number'], KR5400_SERIAL)
        self.assertEqual(self.shop.writes_since(mark), [])

    def test_7_options_are_checked_with_the_modules_own_names(self):
        shop = self.printer(self.shop)
        cases = (
            ('port', {'swutil.printers.printer_info': dict(shop, port='LPT1')}, 'port'),
            ('host', {'swutil.printers.printer_info': {k: v for k, v in shop.items() if k != 'host'}}, 'host'),
            ('tcp_port', {'swutil.printers.printer_info': dict(shop, tcp_port=70000)}, 'tcp_port'),
            ('code_page', self.settings(self.shop, code_page=6), 'code_page'),
            ('character_set', self.settings(self.shop, character_set=14), 'character_set'),
        )
        results = self.play([task for _, task, _ in cases])[0]
        for (what, _, named), result in zip(cases, results):
            self.assertTrue(result.get('failed'), what)
            self.assertIn(named, result['msg'], what)

    def test_8_a_first_check_run_of_the_readmes_playbook_copies_nothing_and_does_not_fail(self):
        missing = os.path.join(self.work, 'not-copied-yet', 'kr5400-till.json')
        mark = self.shop.mark()
        (result,), _ = self.play([self.settings(self.shop, src=missing)], '--check')
        self.assertFalse(result.get('failed'), result)
        self.assertTrue(result['changed'], result)
        self.assertIn('not there yet', result['msg'])
        self.assertEqual(self.shop.frames_since(mark), [])


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
