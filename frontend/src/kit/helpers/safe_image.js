// Option pictures come from the orchestrator. Only inline pictures and the application's own
// files are shown: a remote address would be refused by the content-security policy anyway,
// and fetching it would tell a third party where the trustee is.
const INLINE_PICTURE = /^data:image\/(png|jpeg|gif|webp)[;,]/i;
const OWN_ASSET = /^\/assets\/[^/\\]/;

export function isDisplayableImage(source) {
  return typeof source === 'string' && (INLINE_PICTURE.test(source) || OWN_ASSET.test(source));
}
