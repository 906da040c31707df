"""The serial line the program's port 1 is (a pseudo-terminal) and the RUD switch
at the case's end of it.

API (realprog gives it to the cases; add to it, do not rename):
  SerialLine: .near (the case's end of a pseudo-terminal), .far, .cut() (hangs up:
              what the program has not read yet is lost)
  RudSwitch(line, records, fault=None, after=0, measure=None, pace=None)
                                       the RUD switch on a SerialLine's near end, in
                                       a thread: the handshake, and `records` on each
                                       download request (.requests), `pace` of them a
                                       second when given (the switch reads nothing
                                       while it sends), $GB (.ends);
                                       each protocol uploaded ($DP) kept in .uploads
                                       as (name bytes, [(A, B, M, N)]); .received
                                       counts the bytes taken in;
                                       `fault` "stall" or "cut" after `after` records
                                       (a cut loses what was not read yet), or
                                       "handshake" (its answer to 07h is not 05h 6Ch);
                                       `measure(k, (A, B, M, N))` -> record bytes:
                                       each protocol uploaded is measured, its rows'
                                       records in order becoming `records`;
                                       .stop()
  rud_record(station, a, b, m, n, ...) -> bytes   a standard 16-byte record
"""
import os
import threading
import time


class SerialLine:
    """A pseudo-terminal: .near (the case's end, a file descriptor), .far (the device
    the program opens as its port). .cut() hangs the line up."""

    def __init__(self):
        import pty
        import tty
        self.near, self._far_fd = pty.openpty()
        self.far = os.ttyname(self._far_fd)
        tty.setraw(self._far_fd)

    def cut(self):
        if self.near is not None:
            os.close(self.near)
            self.near = None
        self.close()

    def close(self):
        if self._far_fd is not None:
            os.close(self._far_fd)
            self._far_fd = None


def rud_record(station, a, b, m, n, mantissa=1234, exponent=1, current_code=6, frequency_code=3, method_code=12,
               line=1, file=1):
    """A standard 16-byte record of the RUD switch: U = mantissa / 10^exponent mV,
    current code 6 (20 mA), frequency code 3 (4.88 Hz), method code 12 (method 3)."""
    fields = [(line & 0xFF, 8), (file, 8), (station, 16), (exponent, 3), (method_code, 4), (0, 4),
              (frequency_code, 5), (mantissa, 16), (m, 7), (a & 0x1FF, 9), (n, 7), (b & 0x1FF, 9),
              (current_code, 11), (0, 21)]
    value = 0
    for v, width in fields:
        value = value << width | (v & ((1 << width) - 1))
    return value.to_bytes(16, "big")


def unpack_row(four):
    """(A, B, M, N) of a protocol row as the switch takes it: the words (M, A) and
    (N, B), each M or N in bits 15..9, the sign of A or B in bit 8, its size below."""
    def word(hi, lo):
        w = hi << 8 | lo
        return w >> 9, (-1 if w & 0x100 else 1) * (w & 0xFF)
    m, a = word(four[0], four[1])
    n, b = word(four[2], four[3])
    return a, b, m, n


class RudSwitch:
    """The RUD switch at the near end of a SerialLine, in a thread of its own: the
    handshake (07h, 05h 6Ch echoed with $OK, 16 identification bytes, the record
    count, 00h 10h), then on $UD its `records` (bytes each); $GB ends a download
    (.ends counts them). `fault` "stall": after `after` records it sends nothing more;
    "cut": after `after` records it hangs the line up; "handshake": it answers 07h
    with 15h 15h, and nothing else. .requests counts the $UD; .hellos the 07h. With
    `measure`, a protocol uploaded is measured row by row: measure(k, row) is the
    record of its row k, and those records are the switch's from then on."""

    def __init__(self, line, records, fault=None, after=0, ident=b"ERA-VER-2.10 rud", measure=None, pace=None):
        self.line, self.records, self.fault, self.after, self.ident = line, list(records), fault, after, ident
        self.measure, self.pace = measure, pace
        self.requests = self.ends = self.received = self.hellos = 0
        self.uploads = []
        self._stop = False
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _read(self, buf):
        import select
        fd = self.line.near
        if fd is None:
            return False
        ready, _, _ = select.select([fd], [], [], 0.05)
        if not ready:
            return True
        try:
            data = os.read(fd, 256)
        except OSError:
            time.sleep(0.05)  # the far end is not open (yet)
            return True
        buf.extend(data)
        self.received += len(data)
        return True

    def _write(self, data):
        if self.line.near is not None:
            os.write(self.line.near, data)

    def _serve(self):
        buf, state = bytearray(), "idle"
        while not self._stop and self._read(buf):
            while buf:
                if state == "idle":
                    hello = buf[0] == 0x07
                    del buf[0]
                    if hello:
                        self.hellos += 1
                        if self.fault == "handshake":
                            self._write(b"\x15\x15")
                            continue
                        self._write(b"\x05\x6c")
                        state = "echo"
                elif state == "echo":
                    if len(buf) < 5:
                        break
                    if bytes(buf[:5]) != b"\x05\x6c$OK":
                        del buf[0]
                        state = "idle"
                        continue
                    del buf[:5]
                    n = len(self.records)
                    self._write(self.ident[:16].ljust(16) + bytes([n >> 8, n & 0xFF, 0x00, 0x10]))
                    state = "command"
                else:
                    if len(buf) < 3:
                        break
                    if bytes(buf[:3]) == b"$GB":
                        del buf[:3]
                        self.ends += 1
                        state = "idle"
                    elif bytes(buf[:3]) == b"$DP":
                        # $DP 18h 00h, the length in words, the 8 name bytes, two words a row.
                        if len(buf) < 7:
                            break
                        end = 7 + 2 * (buf[5] << 8 | buf[6])
                        if len(buf) < end:
                            break
                        body = bytes(buf[7:end])
                        del buf[:end]
                        rows = [unpack_row(body[k:k + 4]) for k in range(8, len(body), 4)]
                        if self.measure is not None:
                            self.records = [self.measure(k, row) for k, row in enumerate(rows)]
                        self.uploads.append((body[:8], rows))
                        self._write(b"\x00\x00")
                    elif bytes(buf[:3]) == b"$UD":
                        if len(buf) < 7:
                            break
                        del buf[:7]
                        self.requests += 1
                        sent = self.records if self.fault is None else self.records[:self.after]
                        for r in sent:
                            self._write(r)
                            if self.pace:
                                time.sleep(1.0 / self.pace)
                        if self.fault == "cut":
                            # The hang-up drops what the program has not read yet.
                            self.line.cut()
                            return
                    else:
                        del buf[0]

    def stop(self):
        self._stop = True
        self._thread.join(5)
