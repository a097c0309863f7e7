# Running swutil-cli for the modules: the printer options become its
# arguments (a list, never a shell line), its JSON document is read back.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

import json

PORTS = ['TCP/IP', 'USB'] + ['COM%d' % number for number in range(1, 21)]

PRINTER_ARGUMENT_SPEC = dict(
    port=dict(type='str', required=True, choices=PORTS),
    host=dict(type='str'),
    tcp_port=dict(type='int'),
    baud=dict(type='int', choices=[9600, 19200, 38400, 115200]),
    parity=dict(type='str', choices=['NONE', 'EVEN']),
    handshake=dict(type='str', choices=['DTR/DSR', 'XON/XOFF']),
    model=dict(type='str'),
    quick=dict(type='bool', default=False),
    swutil_cli=dict(type='path', default='swutil-cli'),
    pace_scale=dict(type='float'),
)

# A printer on TCP/IP needs its address.
PRINTER_REQUIRED_IF = [('port', 'TCP/IP', ('host',))]

# The language values: the name the modules return, then swutil-cli's JSON key.
LANGUAGE = (('language_model', 'languageModel'), ('font_rom', 'fontRom'), ('code_page', 'codePage'),
            ('international_character_set', 'internationalCharacterSet'), ('new_8x16_font', 'new8x16Font'))

# Module option, then the swutil-cli option that takes its value.
_VALUE_OPTIONS = (
    ('host', '--host'),
    ('tcp_port', '--port'),
    ('baud', '--baud'),
    ('parity', '--parity'),
    ('handshake', '--handshake'),
    ('model', '--model'),
    ('pace_scale', '--pace-scale'),
)


# Module options passed on as text, which swutil-cli must never take for one of its options.
_TEXT_OPTIONS = ('host', 'model')


def check_printer_options(module):
    """Fails the task, naming the module's option, for a value swutil-cli would refuse."""
    params = module.params
    if params['tcp_port'] is not None and not 1 <= params['tcp_port'] <= 65535:
        module.fail_json(msg='tcp_port must be 1 to 65535, not %d' % params['tcp_port'])
    if params['pace_scale'] is not None and not 0 < params['pace_scale'] <= 1:
        module.fail_json(msg='pace_scale must be above 0 and at most 1, not %s' % params['pace_scale'])
    for name in _TEXT_OPTIONS:
        value = params.get(name)
        if value is not None and value.startswith('-'):
            module.fail_json(msg='%s cannot start with "-": %r' % (name, value))


def printer_arguments(params):
    """PORT and the link options given, as swutil-cli takes them."""
    arguments = [params['port']]
    for name, option in _VALUE_OPTIONS:
        if params[name] is not None:
            arguments += [option, str(params[name])]
    if params['quick']:
        arguments.append('--quick')
    return arguments


def _tool(module):
    """The swutil-cli to run: a path as given, a bare name looked up on the PATH."""
    tool = module.params['swutil_cli']
    return tool if '/' in tool else module.get_bin_path(tool, required=True)


def error_text(stderr):
    """What swutil-cli said on standard error, its lines joined."""
    return '; '.join(line.strip() for line in stderr.splitlines() if line.strip())


def run_tool(module, command, arguments):
    """Runs `swutil-cli COMMAND PORT [link options] ARGUMENTS --json`.

    Returns its exit status, its JSON document (None when it printed none,
    as for a command line it refused) and its standard error.
    """
    status, out, err = module.run_command([_tool(module), command] + printer_arguments(module.params) + arguments
                                          + ['--json'])
    try:
        document = json.loads(out)
    except ValueError:
        document = None
    return status, document if isinstance(document, dict) else None, err
