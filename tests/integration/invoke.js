// Runs one bridge command through korvel-invoke: the arguments as JSON on its standard input,
// its events and its answer read back from the JSON lines it prints.
import { spawn } from 'node:child_process';

const TOOL = process.env.KORVEL_INVOKE;

export function invoke(command, args, { caFile } = {}) {
  if (!TOOL) throw new Error('KORVEL_INVOKE must name the korvel-invoke binary');
  const env = { ...process.env, no_proxy: '*', NO_PROXY: '*' };
  if (caFile) env.KORVEL_TEST_CA_FILE = caFile;
  const child = spawn(TOOL, [command], { env, stdio: ['pipe', 'pipe', 'pipe'] });
  child.stdin.end(JSON.stringify(args));
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (chunk) => { stdout += chunk; });
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  return new Promise((resolve, reject) => {
    child.once('error', reject);
    child.once('close', (status) => {
      const lines = stdout.split('\n').filter((line) => line !== '').map((line) => JSON.parse(line));
      const last = lines.at(-1);
      if (!last || !('answer' in last)) {
        reject(new Error(`korvel-invoke ${command} gave no answer (${status}): ${stderr}`));
        return;
      }
      resolve({ events: lines.slice(0, -1), answer: last.answer, status, stderr, stdout });
    });
  });
}
