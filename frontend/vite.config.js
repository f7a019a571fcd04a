import { availableParallelism } from 'node:os';
import vue from '@vitejs/plugin-vue';
import { defineConfig } from 'vite';
import { sassOptions } from './src/styles/sass_options.js';

// The page is served as korvel://localhost/index.html with its files under /assets/.
export default defineConfig({
  plugins: [vue()],
  css: {
    preprocessorOptions: {
      scss: sassOptions,
    },
  },
  build: {
    outDir: 'dist',
    assetsDir: 'assets',
  },
  test: {
    include: ['**/*.test.js'],
    exclude: ['**/node_modules/**', '**/dist/**'],
    environment: 'node',
    setupFiles: ['./vitest.setup.js'],
    // Against a hang only: every wait on a condition has its own limit, and the cryptography
    // tests compute for up to a minute on an idle machine (1,000 trustees' coefficients), several
    // times that on a two-core machine or beside other CI runs.
    testTimeout: 300_000,
    hookTimeout: 300_000,
    // Two files at once at the least: many tests spend their time waiting on the test
    // orchestrator, a native tool or a real pause, and one less than the cores (the default)
    // would leave a two-core machine a single worker.
    maxWorkers: Math.max(2, availableParallelism() - 1),
  },
});
