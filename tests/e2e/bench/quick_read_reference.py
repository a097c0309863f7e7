#!/usr/bin/env python3
"""The reference a fleet's quick read is measured against: a plain asyncio
script that sends every printer the 21 requests of a quick read over TCP/IP,
each when the reply to the one before has ended, all printers at once.

Usage: quick_read_reference.py HOSTS_FILE   (one HOST:PORT a line)
Prints how many printers answered all 21; exits 1 when any did not.
"""
import asyncio
import resource
import sys

# The requests of a read, byte for byte as the printer receives them: the
# model name three times, banks 1 to 6, then the twelve information values.
MODEL_NAME = bytes.fromhex("1D 49 43 00")
BANKS = [bytes.fromhex(h) for h in ("1D 67 34 27", "1D 67 34 28", "1D 67 34 29",
                                    "1D 67 34 2A", "1D 67 34 2B", "1D 67 34 2D")]
INFORMATION = [bytes.fromhex(h) for h in (
    "1D 49 41 00", "1D 67 34 10", "1D 67 34 15", "1D 67 34 09", "1D 67 34 16", "1D 67 34 1B",
    "1D 67 34 05", "1D 67 34 24", "1D 49 45 00", "1D 67 34 21", "1D 67 34 22", "1D 67 34 25")]
REQUESTS = [MODEL_NAME] * 3 + BANKS + INFORMATION

REPLY_BOUND = 5.0  # seconds for a connect or one reply


async def read_reply(reader, pending):
    """One reply: NUL fill skipped, then '_' up to its NUL. Returns the rest."""
    while True:
        start = next((i for i, b in enumerate(pending) if b != 0), None)
        if start is not None:
            end = pending.find(b"\0", start)
            if end >= 0:
                return pending[end + 1:]
        chunk = await reader.read(4096)
        if not chunk:
            raise ConnectionError("closed")
        pending += chunk


async def read_printer(host, port):
    try:
        reader, writer = await asyncio.wait_for(asyncio.open_connection(host, port), REPLY_BOUND)
    except (OSError, asyncio.TimeoutError):
        return False
    try:
        pending = b""
        for request in REQUESTS:
            writer.write(request)
            pending = await asyncio.wait_for(read_reply(reader, pending), REPLY_BOUND)
        return True
    except (OSError, asyncio.TimeoutError):
        return False
    finally:
        writer.close()


async def main(path):
    targets = []
    with open(path) as hosts:
        for line in hosts:
            if line.strip():
                host, port = line.strip().rsplit(":", 1)
                targets.append((host, int(port)))
    results = await asyncio.gather(*(read_printer(h, p) for h, p in targets))
    print(f"{sum(results)} of {len(targets)} read")
    return 0 if all(results) else 1


if __name__ == "__main__":
    # One socket per printer, all at once.
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    sys.exit(asyncio.run(main(sys.argv[1])))
