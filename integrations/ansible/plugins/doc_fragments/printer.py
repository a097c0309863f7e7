# The printer options both modules share: the PORT of swutil-cli and its
# link options, and which swutil-cli runs.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type


class ModuleDocFragment:
    DOCUMENTATION = r"""
options:
  port:
    description:
      - How the printer is reached, as the C(PORT) of C(swutil-cli).
      - C(TCP/IP) (give I(host)), C(USB), or C(COM1) to C(COM20); anything else fails the task.
    type: str
    required: true
    choices: [TCP/IP, USB, COM1, COM2, COM3, COM4, COM5, COM6, COM7, COM8, COM9, COM10, COM11, COM12, COM13, COM14,
              COM15, COM16, COM17, COM18, COM19, COM20]
  host:
    description:
      - The printer's IPv4 address, C(A.B.C.D) or C(A.B.C.D:PORT). Required for I(port=TCP/IP), and for it only.
    type: str
  tcp_port:
    description:
      - The printer's raw data port, 1 to 65535, when I(host) gives none. For I(port=TCP/IP) only.
      - The tool's default, 9100, when not given.
    type: int
  baud:
    description:
      - The serial line speed. For C(COM1) to C(COM4) only; C(COM5) to C(COM20) keep the line settings the port has.
      - The tool's default, 115200, when not given.
    type: int
    choices: [9600, 19200, 38400, 115200]
  parity:
    description:
      - The serial line's parity. For C(COM1) to C(COM4) only.
      - The tool's default, C(NONE), when not given.
    type: str
    choices: [NONE, EVEN]
  handshake:
    description:
      - The serial line's handshaking. For C(COM1) to C(COM4) only.
      - The tool's default, C(DTR/DSR), when not given.
    type: str
    choices: [DTR/DSR, XON/XOFF]
  model:
    description:
      - The printer model, an item of the USB model list such as C(KR5400). For I(port=USB) only.
      - The tool's default, C(KR5400), when not given.
    type: str
  quick:
    description:
      - Reads go on as soon as a reply has ended instead of sleeping the whole pause; writes keep their pauses.
    type: bool
    default: false
  swutil_cli:
    description:
      - The C(swutil-cli) to run on the managed host, a path or a name looked up on the PATH.
    type: path
    default: swutil-cli
  pace_scale:
    description:
      - For tests and demonstrations, every pause of the read runs this many times as long (above 0, at most 1).
    type: float
notes:
  - The module runs C(swutil-cli) on the managed host, the shop's host that reaches the printer; the controller needs no
    route to the printer.
  - Every wait of C(swutil-cli) is bounded, so a printer that stops answering fails the task rather than hanging it.
requirements:
  - swutil-cli on the managed host
"""
