#!/usr/bin/env python3
"""A plain DNS client for comparison: N NS queries in flight over UDP (default
100), the next sent as soon as one is answered; no pacing, no retries, 2 s
timeout. Asks SERVER (port 53) about every name of LISTFILE, prints one line
per name (name, a tab, taken / none: taken when the answer holds an NS record)
and a summary on stderr."""
import asyncio, random, struct, sys, time

def query(qid, name):
    q = struct.pack('>HHHHHH', qid, 0x0100, 1, 0, 0, 0)
    for label in name.split('.'):
        q += bytes([len(label)]) + label.encode('latin-1')
    return q + b'\0' + struct.pack('>HH', 2, 1)

class Client(asyncio.DatagramProtocol):
    def __init__(self):
        self.waiting = {}
    def datagram_received(self, data, addr):
        if len(data) < 12:
            return
        qid, flags, _, ancount = struct.unpack('>HHHH', data[:8])
        future = self.waiting.pop(qid, None)
        if future and not future.done():
            future.set_result(ancount > 0 and flags & 0x000f == 0 and not flags & 0x0200)

async def main(server, names, width):
    loop = asyncio.get_running_loop()
    transport, client = await loop.create_datagram_endpoint(Client, remote_addr=(server, 53))
    queue = iter(names)
    ids = iter(random.sample(range(65536), 65536) * (len(names) // 65536 + 1))
    async def worker():
        for name in queue:
            qid = next(ids)
            future = loop.create_future()
            client.waiting[qid] = future
            transport.sendto(query(qid, name))
            try:
                taken = await asyncio.wait_for(future, 2.0)
            except asyncio.TimeoutError:
                client.waiting.pop(qid, None)
                taken = False
            print(f'{name}\t{"taken" if taken else "none"}')
    start = time.monotonic()
    await asyncio.gather(*(worker() for _ in range(width)))
    transport.close()
    return time.monotonic() - start

server, listfile = sys.argv[1], sys.argv[2]
width = int(sys.argv[3]) if len(sys.argv) > 3 else 100
names = [l.strip() + ('' if l.strip().endswith(('.com', '.net')) else '.com')
         for l in open(listfile, encoding='latin-1') if l.strip()]
seconds = asyncio.run(main(server, names, width))
print(f'{len(names)} names in {seconds:.1f} s: {len(names) / seconds:.0f} names/s', file=sys.stderr)
