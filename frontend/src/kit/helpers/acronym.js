// Two capital letters that stand for a title: the first letters of its first two words, or
// the first two letters of a single word. Whole characters are taken (never half of a
// surrogate pair), and "?" stands in when the title holds no letters at all.
export function acronym(title) {
  const words = String(title ?? '')
    .trim()
    .split(/\s+/)
    .filter((word) => word !== '');
  if (words.length === 0) return '?';
  const letters =
    words.length < 2 ? Array.from(words[0]).slice(0, 2) : [Array.from(words[0])[0], Array.from(words[1])[0]];
  return letters.join('').toUpperCase();
}
