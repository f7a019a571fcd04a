// Runs one bridge command through korvel-invoke: the arguments as JSON on its standard input,
// its events and its answer read back from the JSON lines it prints.
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';

const TOOL = process.env.KORVEL_INVOKE;

// The first processor this process may run on.
function firstAllowedCpu() {
  const list = /^Cpus_allowed_list:\s*(\d+)/m.exec(readFileSync('/proc/self/status', 'utf8'));
  if (!list) throw new Error('no Cpus_allowed_list in /proc/self/status');
  return list[1];
}

// `oneCpu`: the command runs on a single processor, so that its work takes as long as it costs
// however many cores the machine has.
export function invoke(command, args, { caFile, oneCpu = false } = {}) {
  if (!TOOL) throw new Error('KORVEL_INVOKE must name the korvel-invoke binary');
  const env = { ...process.env, no_proxy: '*', NO_PROXY: '*' };
  if (caFile) env.KORVEL_TEST_CA_FILE = caFile;
  const [file, argv] = oneCpu ? ['taskset', ['-c', firstAllowedCpu(), TOOL, command]] : [TOOL, [command]];
  const child = spawn(file, argv, { env, stdio: ['pipe', 'pipe', 'pipe'] });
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
