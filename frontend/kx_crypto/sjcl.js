// The library's one SJCL instance, seeded before anything can draw from it.
//
// Loaded as an ES module, SJCL finds none of the entropy sources it probes for by itself, and
// every draw would fail with "generator isn't seeded". It is therefore seeded here, at load,
// from the platform's cryptographic random source.
import sjcl from '#sjcl';

const SEED_WORDS = 32;

function seedGenerator() {
  const source = globalThis.crypto;
  if (!source || typeof source.getRandomValues !== 'function') {
    throw new Error('no cryptographic random source to seed the generator from');
  }
  const words = new Uint32Array(SEED_WORDS);
  source.getRandomValues(words);
  sjcl.random.addEntropy(words, SEED_WORDS * 32, 'crypto.getRandomValues');
}

// SJCL's exceptions are plain objects; making them Errors lets callers and the error store
// treat them like every other failure of this library.
function makeExceptionsErrors() {
  for (const [name, Exception] of Object.entries(sjcl.exception)) {
    Exception.prototype = Object.create(Error.prototype, {
      constructor: { value: Exception, writable: true, configurable: true },
      name: { value: `sjcl.exception.${name}`, writable: true, configurable: true },
    });
  }
}

makeExceptionsErrors();
seedGenerator();

export default sjcl;
