// Runs one korvel-crypto-tool subcommand: one JSON request in, one JSON answer out.
import { spawnSync } from 'node:child_process';

const TOOL = process.env.KORVEL_CRYPTO_TOOL;

export function runTool(subcommand, request) {
  if (!TOOL) throw new Error('KORVEL_CRYPTO_TOOL must name the korvel-crypto-tool binary');
  const run = spawnSync(TOOL, [subcommand], { input: JSON.stringify(request), encoding: 'utf8' });
  if (run.error) throw run.error;
  const answer = JSON.parse(run.stdout);
  if (run.status !== 0) throw new Error(`${subcommand} failed (${run.status}): ${answer.error}`);
  return answer;
}
