// The orchestrator's address and the URLs made from it. Every orchestrator URL replaces the
// address's path. Only https is accepted, or http on a loopback host (a local orchestrator);
// an address with a user name or password is refused, since it would end up in error texts
// and in the log.

const LOOPBACK_HOSTS = new Set(['localhost', '[::1]']);

export function isLoopbackHost(hostname) {
  return LOOPBACK_HOSTS.has(hostname) || /^127(\.\d{1,3}){3}$/.test(hostname);
}

// The address as a URL, or throws: the URL parser's error for a text that is no absolute URL,
// an Error naming what is wrong otherwise. The texts never repeat the address itself.
export function parseOrchestratorAddress(address) {
  const url = new URL(address);
  if (url.username !== '' || url.password !== '') {
    throw new Error('The orchestrator address must not carry a user name or password');
  }
  if (url.protocol === 'https:') return url;
  if (url.protocol === 'http:' && isLoopbackHost(url.hostname)) return url;
  throw new Error('The orchestrator address must be an https URL (http only on a loopback host)');
}

// The registration endpoint: the address's scheme, host and port with the path
// "/e2e/register", without query or fragment.
export function registrationUrl(address) {
  const url = parseOrchestratorAddress(address);
  url.pathname = '/e2e/register';
  url.search = '';
  url.hash = '';
  return url.href;
}

// The channel connection's URL: the path "/cable" and the query parameter "token"; other
// query parameters stay, the fragment is dropped. It carries the channel token: never log it.
export function cableUrl(authority, cableToken) {
  const url = parseOrchestratorAddress(authority);
  url.pathname = '/cable';
  url.searchParams.set('token', cableToken);
  url.hash = '';
  return url.href;
}
