// For tests of long work on the page: the longest the event loop went without a turn, counted in
// CPU time of the page's own thread. A loaded machine may starve the process for seconds; that
// wall time is no hold of the page's, and counting it would make such a test a test of the
// machine. A timer asks for a turn every few milliseconds: the CPU time spent between two of its
// turns is how long a socket event or the channel client's check waited on the page's work.
import { readFileSync } from 'node:fs';

const TICK_MS = 5;

// The CPU time in milliseconds of the calling thread (Linux, 10 ms steps), or else of the whole
// process, which counts the collector's threads too and so errs on the long side.
function threadCpuMs() {
  try {
    const stat = readFileSync('/proc/thread-self/stat', 'utf8');
    // The fields after the command name, which may hold spaces; utime and stime are the 14th
    // and 15th of the line, in clock ticks of 10 ms.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return (Number(fields[11]) + Number(fields[12])) * 10;
  } catch {
    const { user, system } = process.cpuUsage();
    return (user + system) / 1000;
  }
}

// Starts measuring: longest() gives the longest hold so far, stop() ends the measure and gives it.
export function startHoldMeter() {
  let last = threadCpuMs();
  let longest = 0;
  const note = () => {
    const now = threadCpuMs();
    longest = Math.max(longest, now - last);
    last = now;
  };
  const timer = setInterval(note, TICK_MS);
  return {
    longest() {
      note();
      return longest;
    },
    stop() {
      clearInterval(timer);
      note();
      return longest;
    },
  };
}
