// An independent verifier of the mixing proof, written from its verification equations.
//
// Statement S: the input board's cryptogram texts column by column (rows in order within a
// column), then the output board's in the same order, then the texts of Y, c, c_d and of
// every E_d[j], joined by "-". Then
//   t_i = H(S-i), λ = H(S-f_0-...-f_(n-1)-Z_0-...-Z_(w-1))
//   for each column j:  Σ f_i·E[i][j] + E_d[j] = Σ t_i·e[i][j] + (Z_j·G, Z_j·Y)
//   c' = λ·c + c_d + Σ f_i·G_i   commits to a permutation of m_k = λ·k + t_k
// and the known-content argument for c' and m:
//   x = H(c'-m_0-...-m_(n-1)), e = H(c'-m_0-...-m_(n-1)-c_d'-c_delta-c_a)
//   e·c' + c_d' = Σ f'_i·G_i + z·G
//   e·c_a + c_delta = Σ f_delta_i·G_i + z_delta·G
//   F_0 = f'_0 − e·x, F_i = (F_(i−1)·(f'_i − e·x) + f_delta_(i−1)) / e, F_(n−1) = e·Π(m_i − x)
// H is hash-to-scalar of the curve (the digest of the text, "-" and a try counter).

export class MixVerifier {
  constructor(verifier) {
    this.v = verifier;
    this.generatorCache = [];
  }

  generators(count) {
    if (this.generatorCache.length < count) this.generatorCache = this.v.pedersenGenerators(count);
    return this.generatorCache.slice(0, count);
  }

  cryptogramFromText(text) {
    const parts = text.split(',');
    if (parts.length !== 2) throw new Error(`not a cryptogram text: ${text}`);
    return { r: this.v.pointFromText(parts[0]), c: this.v.pointFromText(parts[1]) };
  }

  cryptogramText(g) {
    return `${this.v.pointText(g.r)},${this.v.pointText(g.c)}`;
  }

  sum(points, scalars) {
    return points.reduce((acc, p, i) => acc.add(this.v.mul(p, scalars[i])), this.v.Point.ZERO);
  }

  // The reason the proof fails, or null when it verifies. Boards are arrays of rows of
  // cryptogram texts, the proof is the proof's JSON text, Y a point.
  check(Y, inputTexts, outputTexts, proofText) {
    const { v } = this;
    const N = v.n;
    const mod = (a) => ((a % N) + N) % N;
    const proof = JSON.parse(proofText);
    const inner = proof.sokcArgument;
    const n = inputTexts.length;
    const w = n > 0 ? inputTexts[0].length : 0;
    if (n < 2 || w < 1) return 'board too small';
    if (outputTexts.length !== n || [...inputTexts, ...outputTexts].some((row) => row.length !== w)) return 'shape';
    if (proof.E_d.length !== w || proof.Z.length !== w || proof.f.length !== n) return 'proof shape';
    if (inner.f.length !== n || inner.f_delta.length !== n - 1) return 'inner proof shape';

    const input = inputTexts.map((row) => row.map((t) => this.cryptogramFromText(t)));
    const output = outputTexts.map((row) => row.map((t) => this.cryptogramFromText(t)));
    const c = v.pointFromText(proof.c);
    const cD = v.pointFromText(proof.c_d);
    const eD = proof.E_d.map((t) => this.cryptogramFromText(t));
    const f = proof.f.map((t) => v.scalarFromText(t));
    const Z = proof.Z.map((t) => v.scalarFromText(t));
    const G = this.generators(n);

    const columnMajor = (board) => {
      const texts = [];
      for (let j = 0; j < w; j++) for (let i = 0; i < n; i++) texts.push(this.cryptogramText(board[i][j]));
      return texts;
    };
    const statement = [
      ...columnMajor(input),
      ...columnMajor(output),
      v.pointText(Y),
      v.pointText(c),
      v.pointText(cD),
      ...eD.map((g) => this.cryptogramText(g)),
    ].join('-');
    const t = Array.from({ length: n }, (_, i) => v.hashToScalar(`${statement}-${i}`));
    const scalars = (list) => list.map((s) => v.scalarText(s)).join('-');
    const lambda = v.hashToScalar(`${statement}-${scalars(f)}-${scalars(Z)}`);

    for (let j = 0; j < w; j++) {
      const outColumn = output.map((row) => row[j]);
      const inColumn = input.map((row) => row[j]);
      const leftR = this.sum(outColumn.map((g) => g.r), f).add(eD[j].r);
      const rightR = this.sum(inColumn.map((g) => g.r), t).add(v.base(Z[j]));
      if (!leftR.equals(rightR)) return `column ${j}, first component`;
      const leftC = this.sum(outColumn.map((g) => g.c), f).add(eD[j].c);
      const rightC = this.sum(inColumn.map((g) => g.c), t).add(v.mul(Y, Z[j]));
      if (!leftC.equals(rightC)) return `column ${j}, second component`;
    }

    const cInner = v.mul(c, lambda).add(cD).add(this.sum(G, f));
    const m = t.map((tk, k) => mod(lambda * BigInt(k) + tk));
    const cDInner = v.pointFromText(inner.c_d);
    const cDelta = v.pointFromText(inner.c_delta);
    const cA = v.pointFromText(inner.c_a);
    const fInner = inner.f.map((s) => v.scalarFromText(s));
    const fDelta = inner.f_delta.map((s) => v.scalarFromText(s));
    const z = v.scalarFromText(inner.z);
    const zDelta = v.scalarFromText(inner.z_delta);

    const head = `${v.pointText(cInner)}-${scalars(m)}`;
    const x = v.hashToScalar(head);
    const e = v.hashToScalar(`${head}-${v.pointText(cDInner)}-${v.pointText(cDelta)}-${v.pointText(cA)}`);
    if (e === 0n) return 'challenge e is zero';

    if (!v.mul(cInner, e).add(cDInner).equals(this.sum(G, fInner).add(v.base(z)))) return 'inner commitment to f';
    if (!v.mul(cA, e).add(cDelta).equals(this.sum(G.slice(0, n - 1), fDelta).add(v.base(zDelta)))) {
      return 'inner commitment to f_delta';
    }

    const ex = mod(e * x);
    const eInverse = invert(e, N);
    let F = mod(fInner[0] - ex);
    for (let i = 1; i < n; i++) F = mod((F * mod(fInner[i] - ex) + fDelta[i - 1]) * eInverse);
    const product = m.reduce((acc, mi) => mod(acc * mod(mi - x)), e);
    if (F !== product) return 'product recurrence';
    return null;
  }
}

function invert(a, modulus) {
  let [r0, r1, s0, s1] = [a, modulus, 1n, 0n];
  while (r1 !== 0n) {
    const q = r0 / r1;
    [r0, r1] = [r1, r0 - q * r1];
    [s0, s1] = [s1, s0 - q * s1];
  }
  if (r0 !== 1n) throw new Error('not invertible');
  return ((s0 % modulus) + modulus) % modulus;
}
