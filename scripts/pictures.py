# Small helpers for the scripts that draw the bundle's button pictures:
# shapes are functions (x, y) -> inside, painted in order into an RGBA PNG.
import os, struct, zlib

def png(path, w, h, pix):
    raw = b''.join(b'\x00' + bytes(pix[y*w*4:(y+1)*w*4]) for y in range(h))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) + \
        chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(data)

def draw(out, name, w, h, shapes):
    p = bytearray(w * h * 4)
    for y in range(h):
        for x in range(w):
            for inside, colour in shapes:
                if inside(x + 0.5, y + 0.5):
                    p[(y*w + x)*4:(y*w + x)*4 + 4] = bytes(colour)
    png(os.path.join(out, name), w, h, p)

def rounded(w, h, r, dx=0, dy=0):
    def inside(x, y):
        x, y = x - dx, y - dy
        if not (0 <= x <= w and 0 <= y <= h): return False
        cx = min(max(x, r), w - r); cy = min(max(y, r), h - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside

def heart(cx, cy, s):
    # The implicit heart curve, about 2s across.
    def inside(x, y):
        u, v = (x - cx) / s, -(y - cy) / s
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0
    return inside

def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1

def triangle(a, b, c):
    # Inside when on the same side of all three edges.
    def side(p, q, x, y): return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    def inside(x, y):
        s = [side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)]
        return all(v >= 0 for v in s) or all(v <= 0 for v in s)
    return inside

def any_of(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)

def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r

def ring(cx, cy, r1, r2):
    return lambda x, y: r1 * r1 <= (x - cx) ** 2 + (y - cy) ** 2 <= r2 * r2
