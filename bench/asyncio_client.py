#!/usr/bin/env python3
"""A plain WHOIS client for comparison: N connections (default 25), each asks
the next name as soon as it is free; no pacing, no retries. Prints one line
per name (name, a tab, free / taken / none) and a summary on stderr."""
import asyncio, sys, time

async def ask(host, port, name):
    try:
        reader, writer = await asyncio.open_connection(host, port)
        writer.write(name.encode('latin-1') + b'\r\n')
        await writer.drain()
        answer = await reader.read(-1)
        writer.close()
    except OSError:
        return 'none'
    lower = answer.lower()
    return 'free' if b'no match for' in lower else 'taken' if b'domain name:' in lower else 'none'

async def main(host, port, names, width):
    queue = iter(names)
    async def worker():
        for name in queue:
            print(f'{name}\t{await ask(host, port, name)}')
    start = time.monotonic()
    await asyncio.gather(*(worker() for _ in range(width)))
    return time.monotonic() - start

host, port, listfile = sys.argv[1], int(sys.argv[2]), sys.argv[3]
width = int(sys.argv[4]) if len(sys.argv) > 4 else 25
names = [l.strip() + ('' if l.strip().endswith(('.com', '.net')) else '.com')
         for l in open(listfile, encoding='latin-1') if l.strip()]
seconds = asyncio.run(main(host, port, names, width))
print(f'asyncio client: {len(names)} names in {seconds:.2f} s, {len(names) / seconds:.0f} names/s',
      file=sys.stderr)
