// Draws the application's pictures and writes them to src/assets/:
//   root-background.jpg   the start view's background photograph (night sky over a city)
//   sidebar-picture.png   the picture at the foot of the sidebar (layered hills)
//   veso-logo-light.png   the makers' logo for dark backgrounds
//   veso-logo-dark.png    the makers' logo for light backgrounds
// Each is drawn on a canvas in headless Chromium from a seeded random sequence, so a run
// gives the same pictures every time. Run: node scripts/generate_pictures.js
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
const assets = join(here, '..', 'src', 'assets');
// The wordmark's face, handed to the page inline (a blank page may not read local files).
const rubik = readFileSync(
  join(here, '..', 'node_modules', '@fontsource', 'rubik', 'files', 'rubik-latin-500-normal.woff2'),
).toString('base64');

// The drawing functions below run in the page, each on a canvas of its size with a seeded
// random source.
const sizes = {
  background: { width: 1920, height: 1080 },
  sidebar: { width: 560, height: 640 },
  logoLight: { width: 340, height: 128 },
  logoDark: { width: 340, height: 128 },
};

function drawBackground(ctx, random) {
  const { width, height } = ctx.canvas;
  const sky = ctx.createLinearGradient(0, 0, 0, height);
  sky.addColorStop(0, '#0b1030');
  sky.addColorStop(0.55, '#27306b');
  sky.addColorStop(0.8, '#c0603a');
  sky.addColorStop(1, '#f39200');
  ctx.fillStyle = sky;
  ctx.fillRect(0, 0, width, height);
  for (let i = 0; i < 500; i += 1) {
    ctx.fillStyle = `rgba(255, 255, 255, ${0.2 + random() * 0.7})`;
    ctx.beginPath();
    ctx.arc(random() * width, random() * height * 0.6, random() * 1.6, 0, Math.PI * 2);
    ctx.fill();
  }
  // Out-of-focus lights, as a camera would see them.
  ctx.filter = 'blur(14px)';
  for (let i = 0; i < 70; i += 1) {
    const warm = random() < 0.6;
    ctx.fillStyle = warm ? `rgba(255, 180, 90, ${0.15 + random() * 0.3})` : `rgba(140, 170, 255, ${0.1 + random() * 0.25})`;
    ctx.beginPath();
    ctx.arc(random() * width, height * (0.6 + random() * 0.4), 20 + random() * 60, 0, Math.PI * 2);
    ctx.fill();
  }
  ctx.filter = 'none';
  // The skyline: three rows of buildings, the nearer ones darker, with lit windows.
  for (const [row, shade] of [
    [0.72, '#1c1f45'],
    [0.8, '#12142f'],
    [0.88, '#07081a'],
  ]) {
    let x = 0;
    while (x < width) {
      const w = 40 + random() * 110;
      const top = height * row - random() * height * 0.22;
      ctx.fillStyle = shade;
      ctx.fillRect(x, top, w, height - top);
      for (let wy = top + 12; wy < height - 10; wy += 18) {
        for (let wx = x + 8; wx < x + w - 10; wx += 14) {
          if (random() < 0.22) {
            ctx.fillStyle = `rgba(255, 214, 140, ${0.35 + random() * 0.5})`;
            ctx.fillRect(wx, wy, 6, 9);
          }
        }
      }
      x += w + random() * 8;
    }
  }
  // A little grain, so it reads as a photograph.
  const image = ctx.getImageData(0, 0, width, height);
  for (let i = 0; i < image.data.length; i += 4) {
    const noise = (random() - 0.5) * 14;
    image.data[i] += noise;
    image.data[i + 1] += noise;
    image.data[i + 2] += noise;
  }
  ctx.putImageData(image, 0, 0);
}

function drawSidebar(ctx, random) {
  const { width, height } = ctx.canvas;
  ctx.clearRect(0, 0, width, height);
  const layers = [
    ['rgba(38, 66, 92, 0.35)', 0.3],
    ['rgba(77, 99, 120, 0.35)', 0.45],
    ['rgba(243, 146, 0, 0.25)', 0.6],
    ['rgba(6, 17, 40, 0.9)', 0.75],
  ];
  for (const [colour, base] of layers) {
    ctx.fillStyle = colour;
    ctx.beginPath();
    ctx.moveTo(0, height);
    const phase = random() * Math.PI * 2;
    const amplitude = 30 + random() * 50;
    for (let x = 0; x <= width; x += 8) {
      const y = height * base + Math.sin(x / 90 + phase) * amplitude + Math.sin(x / 31 + phase * 2) * amplitude * 0.25;
      ctx.lineTo(x, y);
    }
    ctx.lineTo(width, height);
    ctx.closePath();
    ctx.fill();
  }
  ctx.strokeStyle = 'rgba(243, 146, 0, 0.6)';
  ctx.lineWidth = 2;
  ctx.beginPath();
  for (let x = 0; x <= width; x += 8) {
    const y = height * 0.58 + Math.sin(x / 70) * 20;
    if (x === 0) ctx.moveTo(x, y);
    else ctx.lineTo(x, y);
  }
  ctx.stroke();
}

function drawLogo(ctx, ink, accent) {
  const { height } = ctx.canvas;
  ctx.clearRect(0, 0, ctx.canvas.width, height);
  // The mark: a hexagon holding a tick.
  const cx = height / 2;
  const cy = height / 2;
  const r = height * 0.42;
  ctx.beginPath();
  for (let i = 0; i < 6; i += 1) {
    const angle = Math.PI / 6 + (i * Math.PI) / 3;
    ctx.lineTo(cx + r * Math.cos(angle), cy + r * Math.sin(angle));
  }
  ctx.closePath();
  ctx.fillStyle = accent;
  ctx.fill();
  ctx.strokeStyle = '#ffffff';
  ctx.lineWidth = height * 0.08;
  ctx.lineCap = 'round';
  ctx.lineJoin = 'round';
  ctx.beginPath();
  ctx.moveTo(cx - r * 0.45, cy + r * 0.02);
  ctx.lineTo(cx - r * 0.1, cy + r * 0.35);
  ctx.lineTo(cx + r * 0.5, cy - r * 0.32);
  ctx.stroke();
  ctx.fillStyle = ink;
  ctx.font = `500 ${Math.round(height * 0.62)}px Rubik`;
  ctx.textBaseline = 'middle';
  ctx.fillText('veso', height * 1.12, cy + height * 0.03);
}

function pageScript() {
  return `
    ${drawBackground.toString()}
    ${drawSidebar.toString()}
    ${drawLogo.toString()}
    function seeded(seed) {
      let state = seed >>> 0;
      return () => {
        state = (state + 0x6d2b79f5) >>> 0;
        let t = state;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
      };
    }
    window.render = async (name, width, height, seed) => {
      await document.fonts.load('500 40px Rubik');
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      document.body.replaceChildren(canvas);
      const drawings = { background: drawBackground, sidebar: drawSidebar,
        logoLight: (c) => drawLogo(c, '#ffffff', '#f39200'), logoDark: (c) => drawLogo(c, '#061128', '#f39200') };
      drawings[name](canvas.getContext('2d', { willReadFrequently: true }), seeded(seed));
    };
  `;
}

const outputs = [
  ['background', 'root-background.jpg', { type: 'jpeg', quality: 82 }],
  ['sidebar', 'sidebar-picture.png', { type: 'png', omitBackground: true }],
  ['logoLight', 'veso-logo-light.png', { type: 'png', omitBackground: true }],
  ['logoDark', 'veso-logo-dark.png', { type: 'png', omitBackground: true }],
];

async function main() {
  mkdirSync(assets, { recursive: true });
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  try {
    const page = await browser.newPage({ deviceScaleFactor: 1 });
    await page.setContent(
      `<html><head><style>@font-face{font-family:Rubik;font-weight:500;src:url(data:font/woff2;base64,${rubik})}` +
        'html,body{margin:0;background:transparent}canvas{display:block}</style></head><body></body></html>',
    );
    await page.addScriptTag({ content: pageScript() });
    for (const [index, [name, file, options]] of outputs.entries()) {
      const { width, height } = sizes[name];
      await page.setViewportSize({ width, height });
      await page.evaluate(([n, w, h, s]) => window.render(n, w, h, s), [name, width, height, 20261216 + index]);
      await page.locator('canvas').screenshot({ path: join(assets, file), ...options });
      console.log(`wrote ${file}`);
    }
  } finally {
    await browser.close();
  }
}

await main();
