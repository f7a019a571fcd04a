// "black" or "white", whichever reads better on the given background colour, by the WCAG 2
// contrast ratio.

function channelLuminance(value) {
  const c = value / 255;
  return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

function relativeLuminance(hex) {
  const [r, g, b] = [0, 2, 4].map((offset) => channelLuminance(parseInt(hex.slice(offset, offset + 2), 16)));
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

export function contrastTextColor(color) {
  const match = typeof color === 'string' ? /^#?([0-9a-f]{6})$/i.exec(color) : null;
  if (!match) return 'black';
  const luminance = relativeLuminance(match[1]);
  const againstWhite = (1 + 0.05) / (luminance + 0.05);
  const againstBlack = (luminance + 0.05) / (0 + 0.05);
  return againstWhite >= againstBlack ? 'white' : 'black';
}
