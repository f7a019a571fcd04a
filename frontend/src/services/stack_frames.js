// The frames of an error's stack text that name a place in the code, as
// {name, file, line, column}, innermost first; name is '' where the frame has no function.

// "    at name (file:line:column)" or "    at file:line:column" (V8).
const V8_FRAME = /^at\s+(?:(.*?)\s*\()?(\S+?):(\d+):(\d+)\)?$/;
// "name@file:line:column" (WebKit, Gecko); "@file:line:column" for an anonymous function.
const AT_SIGN_FRAME = /^([^@]*)@(\S+?):(\d+):(\d+)$/;
// What WebKit writes in place of a name for code outside any function.
const NO_FUNCTION = /^(?:global|module|eval) code$/;

function frameOf(line) {
  const match = V8_FRAME.exec(line) ?? AT_SIGN_FRAME.exec(line);
  if (!match) return undefined;
  const [, name = '', file, lineNumber, column] = match;
  return { name: NO_FUNCTION.test(name) ? '' : name, file, line: Number(lineNumber), column: Number(column) };
}

export function stackFrames(stack) {
  if (typeof stack !== 'string') return [];
  return stack.split('\n').map((line) => frameOf(line.trim())).filter(Boolean);
}
