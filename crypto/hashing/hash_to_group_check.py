"""Recomputes hash_to_point and hash_to_scalar with hashlib and integer arithmetic and
compares them with korvel-crypto-tool on all four curves, including texts whose first try
finds no point."""
import hashlib
import json
import subprocess
import sys

CURVES = {
    "secp256k1": dict(w=32, h=hashlib.sha256,
                      p=2**256 - 2**32 - 977, a=0, b=7,
                      n=0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEBAAEDCE6AF48A03BBFD25E8CD0364141),
    "secp256r1": dict(w=32, h=hashlib.sha256,
                      p=2**256 - 2**224 + 2**192 + 2**96 - 1, a=-3,
                      b=0x5AC635D8AA3A93E7B3EBBD55769886BC651D06B0CC53B0F63BCE3C3E27D2604B,
                      n=0xFFFFFFFF00000000FFFFFFFFFFFFFFFFBCE6FAADA7179E84F3B9CAC2FC632551),
    "secp384r1": dict(w=48, h=hashlib.sha384,
                      p=2**384 - 2**128 - 2**96 + 2**32 - 1, a=-3,
                      b=0xB3312FA7E23EE7E4988E056BE3F82D19181D9C6EFE8141120314088F5013875AC656398D8A2ED19D2A85C8EDD3EC2AEF,
                      n=0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC7634D81F4372DDF581A0DB248B0A77AECEC196ACCC52973),
    "secp521r1": dict(w=66, h=hashlib.sha512,
                      p=2**521 - 1, a=-3,
                      b=0x0051953EB9618E1C9A1F929A21A0B68540EEA2DA725B99B315F3B8B489918EF109E156193951EC7E937B1652C0BD3BB1BF073573DF883D2C34F1EF451FD46B503F00,
                      n=0x01FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFA51868783BF2F966B7FCC0148F709A5D03BB5C9B8899C47AEBB6FB71E91386409),
}


def expected_point(curve, text):
    c = CURVES[curve]
    p = c["p"]
    for i in range(10000):
        x = int.from_bytes(c["h"]((text + "-" + str(i)).encode()).digest(), "big")
        if x >= p:
            continue
        rhs = (x ** 3 + c["a"] * x + c["b"]) % p
        y = pow(rhs, (p + 1) // 4, p)  # every p here is 3 mod 4
        if y * y % p != rhs:
            continue
        if y % 2:
            y = p - y
        return "02" + x.to_bytes(c["w"], "big").hex(), i
    raise AssertionError("no point")


def expected_scalar(curve, texts):
    c = CURVES[curve]
    joined = "-".join(texts)
    for i in range(10000):
        v = int.from_bytes(c["h"]((joined + "-" + str(i)).encode()).digest(), "big")
        if v < c["n"]:
            return v.to_bytes(c["w"], "big").hex()
    raise AssertionError("no scalar")


def tool(binary, command, request):
    out = subprocess.run([binary, command], input=json.dumps(request), capture_output=True, text=True, check=True)
    return json.loads(out.stdout)


def main(binary):
    failures = 0
    for curve in CURVES:
        texts = ["", "abc", "a-b-7", "héllo", "x" * 200]
        # Make sure at least one text needs a second try.
        k = 0
        while expected_point(curve, "retry-%d" % k)[1] == 0:
            k += 1
        texts.append("retry-%d" % k)
        for text in texts:
            want, _ = expected_point(curve, text)
            got = tool(binary, "hash-to-point", {"curve": curve, "text": text})["point"]
            if got != want:
                failures += 1
                print("hash-to-point %s %r: got %s want %s" % (curve, text, got, want))
        for parts in (["a"], ["3f", "a0", "7"], ["", "b"], ["transcript"] * 30):
            want = expected_scalar(curve, parts)
            got = tool(binary, "hash-to-scalar", {"curve": curve, "texts": parts})["scalar"]
            if got != want:
                failures += 1
                print("hash-to-scalar %s %r: got %s want %s" % (curve, parts, got, want))
    print("hash_to_group_check: %d failures" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
