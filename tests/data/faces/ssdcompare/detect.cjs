// The faces that the learnt face detector of @vladmandic/face-api 1.7.15 (ssd_mobilenetv1_model)
// finds on the PNG pictures here (written by pictures.py), by the package's own runtime: its Node.js
// bundle for the WASM back end on TensorFlow.js 4.22.0, the version it was built with, and the CPU
// back end, which must agree. Run once; its output, detections.txt, is what the tests compare our
// pass with (they run no JavaScript).
//   npm install --prefix /tmp/face-api-runtime @vladmandic/face-api@1.7.15 @tensorflow/tfjs@4.22.0 \
//       @tensorflow/tfjs-backend-wasm@4.22.0
//   NODE_PATH=/tmp/face-api-runtime/node_modules node detect.cjs
// Each line: the picture's name, then x, y, width, height (pixels) and score of a face, strongest
// first, every face scoring above 0.2 (the package's locateFaces with minConfidence 0.2).
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const faceapi = require('@vladmandic/face-api/dist/face-api.node-wasm.js');

const tf = faceapi.tf;
const model = path.join(path.dirname(require.resolve('@vladmandic/face-api/package.json')), 'model');
const kMinScore = 0.2;

// An 8-bit RGB PNG without interlace, as the engine writes its chips.
function readPng(file) {
  const bytes = fs.readFileSync(file);
  let at = 8, width = 0, height = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) throw new Error(`${file}: not 8-bit RGB without interlace`);
    } else if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * 3;
  const out = new Uint8Array(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= 3 ? out[y * stride + x - 3] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= 3 && y > 0 ? out[(y - 1) * stride + x - 3] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`${file}: unknown filter ${filter}`);
      out[y * stride + x] = v & 0xff;
    }
  }
  return { width, height, pixels: out };
}

async function detectAll(backend) {
  await tf.setBackend(backend);
  await tf.ready();
  const manifest = JSON.parse(fs.readFileSync(path.join(model, 'ssd_mobilenetv1_model-weights_manifest.json')));
  const weights = fs.readFileSync(path.join(model, 'ssd_mobilenetv1_model.bin'));
  const map = tf.io.decodeWeights(weights.buffer.slice(weights.byteOffset, weights.byteOffset + weights.length),
    manifest[0].weights);
  const net = new faceapi.SsdMobilenetv1();
  net.loadFromWeightMap(map);
  const result = [];
  for (const name of fs.readdirSync(__dirname).filter((f) => f.endsWith('.png')).sort()) {
    const png = readPng(path.join(__dirname, name));
    const input = tf.tensor3d(Int32Array.from(png.pixels), [png.height, png.width, 3], 'int32');
    const found = await net.locateFaces(input, { minConfidence: kMinScore });
    result.push([name.slice(0, -4), found.map((d) => [d.box.x, d.box.y, d.box.width, d.box.height, d.score])]);
    input.dispose();
  }
  return result;
}

(async () => {
  const wasm = await detectAll('wasm');
  const cpu = await detectAll('cpu');
  let most = 0;
  wasm.forEach(([name, boxes], i) => {
    if (cpu[i][1].length !== boxes.length) throw new Error(`${name}: the back ends find ${boxes.length} and ${cpu[i][1].length} faces`);
    boxes.forEach((b, j) => b.forEach((v, k) => { most = Math.max(most, Math.abs(v - cpu[i][1][j][k])); }));
  });
  const lines = [];
  for (const [name, boxes] of wasm) for (const b of boxes) lines.push([name, ...b.map((v) => v.toPrecision(9))].join(' '));
  fs.writeFileSync(path.join(__dirname, 'detections.txt'), lines.join('\n') + '\n');
  console.log(`${lines.length} faces; the back ends differ by at most ${most}`);
})();
