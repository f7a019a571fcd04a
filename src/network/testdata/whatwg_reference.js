// Reads {urls, labels, decodings} as JSON on standard input and answers, on standard output,
// what Node's WHATWG URL and TextDecoder make of each: the reference the native URL and
// charset layers are compared against.
'use strict';

function parseUrl(input) {
  try {
    const url = new URL(input);
    const href = url.href;
    url.pathname = '/e2e/submit_mixing';
    return { href, replaced: url.href };
  } catch (e) {
    return { error: e.code || String(e) };
  }
}

function encodingOf(label) {
  try {
    return new TextDecoder(label).encoding;
  } catch (e) {
    return null;
  }
}

function decode({ label, hex }) {
  try {
    return new TextDecoder(label).decode(Buffer.from(hex, 'hex'));
  } catch (e) {
    return null;
  }
}

let text = '';
process.stdin.setEncoding('utf8');
process.stdin.on('data', (chunk) => { text += chunk; });
process.stdin.on('end', () => {
  const request = JSON.parse(text);
  process.stdout.write(JSON.stringify({
    urls: request.urls.map(parseUrl),
    labels: request.labels.map(encodingOf),
    decodings: request.decodings.map(decode),
  }));
});
