// Display values of the result summaries: the orchestrator's numbers, rounded for the eye.

export function roundTo2(value) {
  return Math.round(Number(value) * 100) / 100;
}

export function percentageOf(votes, total) {
  if (!(Number(total) > 0)) return 0;
  return Math.round((Number(votes) / Number(total)) * 10000) / 100;
}

// A count or text of the orchestrator as a cell shows it; any other value shows nothing, since
// written out whole it could nest deeper than the page can render.
export function shownValue(value) {
  return typeof value === 'number' || typeof value === 'string' ? value : '';
}

export function isFiniteNumber(value) {
  return typeof value === 'number' && Number.isFinite(value);
}

// A comparative figure with two decimals; nothing for a figure that is 0 or missing.
export function comparativeFigureText(figure) {
  if (figure === undefined || figure === null || figure === '') return '';
  const value = Number(figure);
  if (!Number.isFinite(value) || value === 0) return '';
  return value.toFixed(2);
}
