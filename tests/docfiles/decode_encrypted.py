#!/usr/bin/env python3
"""Decodes an encrypted document of the program on its own: checks the container and prints the
RTF text inside to standard output. Exit status 0 when the check block matches, 1 when it does
not (a wrong password or a changed file), 2 for a file that is no container.

    decode_encrypted.py FILE PASSWORD [HASHKEY-HEX]
"""
import sys

SIGNATURE = b"987D Ttcad"
DEFAULT_HASH_KEY = bytes.fromhex("5173A2C94E0B7D16E8F3249B60AD1C57")


class Key:
    """A PC1 key of 16 bytes with its state X and S."""

    def __init__(self, key):
        self.k = bytearray(key)
        self.x = 0
        self.s = 0

    def stream(self):
        """One PC1 step: the key-stream byte (the input byte is XORed with it)."""
        k = self.k
        w = [0] * 8
        t = 0
        for i in range(8):
            word = (k[2 * i] << 8) | k[2 * i + 1]
            w[i] = word if i == 0 else (w[i - 1] ^ word)
            new_x = ((self.x + i) * 20021 + 346 * w[i] + self.s) & 0xFFFF
            self.s = (346 * w[i]) & 0xFFFF
            w[i] = (20021 * w[i] + 1) & 0xFFFF
            self.x = new_x
            t ^= w[i] ^ self.x
        return ((t >> 8) ^ (t & 0xFF)) & 0xFF

    def update(self, byte):
        for j in range(16):
            self.k[j] ^= byte


def hash16(data, hash_key):
    key = Key(hash_key)
    h = bytearray(16)
    c = 0
    for d in data:
        h[c] = key.stream()
        key.update(d)
        c = (c + 1) % 16
    for _ in range(160):
        t = h[c]
        h[c] = key.stream()
        key.update(t)
        c = (c + 1) % 16
    return bytes(h)


def password_key(password, hash_key):
    p = hash16(password, hash_key)
    for _ in range(2048):
        p = hash16(p, hash_key)
    return p


class Cipher:
    def __init__(self, key1, key2):
        self.key1 = Key(key1)
        self.key2 = Key(key2)
        self.check = bytearray(16)
        self.pos = 0

    def decrypt(self, data):
        out = bytearray(data)
        for i in range(len(out)):
            q = out[i] ^ self.key2.stream()
            out[i] = q
            self.key2.update(q)
        for i in range(len(out)):
            p = out[i] ^ self.key1.stream()
            out[i] = p
            self.check[self.pos] ^= p
            self.pos = (self.pos + 1) % 16
            self.key1.update(p)
        return bytes(out)


def decode(data, password, hash_key=DEFAULT_HASH_KEY):
    """The RTF text and whether the check matched; None for no container."""
    if len(data) < 59 or data[:10] != SIGNATURE:
        return None, False
    p = password_key(password, hash_key)
    header = Cipher(p, p)
    key1 = header.decrypt(data[10:26])
    key2 = header.decrypt(data[26:42])
    body = Cipher(key1, key2)
    text = body.decrypt(data[42:-16])
    expected = hash16(bytes(body.check), hash_key)
    stored = body.decrypt(data[-16:])
    return text, stored == expected


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    hash_key = bytes.fromhex(sys.argv[3]) if len(sys.argv) > 3 else DEFAULT_HASH_KEY
    text, ok = decode(data, sys.argv[2].encode("latin-1"), hash_key)
    if text is None:
        return 2
    sys.stdout.buffer.write(text)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
