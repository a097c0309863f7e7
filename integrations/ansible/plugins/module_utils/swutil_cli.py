# Running swutil-cli for the modules: the printer options become its
# arguments (a list, never a shell line), its JSON document is read back.

from __future__ import annotations

import json
import re

PRINTER_ARGUMENT_SPEC = dict(
    port=dict(type='str', required=True),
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


# The PORT values swutil-cli takes, in any letter case.
_PORT = re.compile(r'(?i)(TCP/IP|USB|COM0?([1-9]|1[0-9]|20))')
# Module options passed on as text, which swutil-cli must never take for one of its options.
_TEXT_OPTIONS = ('host', 'model')


def refused_printer_option(params):
    """Why the printer options cannot be passed on, in the module's own
    option names; None when they can."""
    port = params['port']
    if not _PORT.fullmatch(port):
        return 'port takes TCP/IP, USB or COM1 to COM20, not %r' % port
    for name in _TEXT_OPTIONS:
        value = params[name]
        if value is not None and value.startswith('-'):
            return '%s cannot start with "-": %r' % (name, value)
    return None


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
    refused = refused_printer_option(module.params)
    if refused:
        module.fail_json(msg=refused)
    status, out, err = module.run_command([_tool(module), command] + printer_arguments(module.params) + arguments
                                          + ['--json'])
    try:
        document = json.loads(out)
    except ValueError:
        document = None
    return status, document if isinstance(document, dict) else None, err
