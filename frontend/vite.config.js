import vue from '@vitejs/plugin-vue';
import { defineConfig } from 'vite';

// The page is served as korvel://localhost/index.html with its files under /assets/.
export default defineConfig({
  plugins: [vue()],
  build: {
    outDir: 'dist',
    assetsDir: 'assets',
  },
  test: {
    include: ['**/*.test.js'],
    exclude: ['**/node_modules/**', '**/dist/**'],
    environment: 'node',
  },
});
