// The face descriptors of the chips in chips/ by the network's own runtime: the npm package
// @vladmandic/face-api 1.7.15 (its Node.js bundle for the WASM back end) on TensorFlow.js 4.22.0,
// the version the package was built with. Run once; its output, chips/descriptors.txt, is what the
// tests compare our passes with (they run no JavaScript).
//   npm install --prefix /tmp/face-api-runtime @vladmandic/face-api@1.7.15 @tensorflow/tfjs@4.22.0 \
//       @tensorflow/tfjs-backend-wasm@4.22.0
//   NODE_PATH=/tmp/face-api-runtime/node_modules node describe.cjs
// Each line: the chip's name and its 128 values. The CPU back end is run too and must agree.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const faceapi = require('@vladmandic/face-api/dist/face-api.node-wasm.js');

const tf = faceapi.tf;
const chips = path.join(__dirname, 'chips');
const model = path.join(path.dirname(require.resolve('@vladmandic/face-api/package.json')), 'model');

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

async function describeAll(backend) {
  await tf.setBackend(backend);
  await tf.ready();
  const manifest = JSON.parse(fs.readFileSync(path.join(model, 'face_recognition_model-weights_manifest.json')));
  const weights = fs.readFileSync(path.join(model, 'face_recognition_model.bin'));
  const map = tf.io.decodeWeights(weights.buffer.slice(weights.byteOffset, weights.byteOffset + weights.length),
    manifest[0].weights);
  const net = new faceapi.FaceRecognitionNet();
  net.loadFromWeightMap(map);
  const result = [];
  for (const name of fs.readdirSync(chips).filter((f) => f.endsWith('.png')).sort()) {
    const png = readPng(path.join(chips, name));
    const input = tf.tensor3d(Int32Array.from(png.pixels), [png.height, png.width, 3], 'int32');
    result.push([name.slice(0, -4), Array.from(await net.computeFaceDescriptor(input))]);
    input.dispose();
  }
  return result;
}

(async () => {
  const wasm = await describeAll('wasm');
  const cpu = await describeAll('cpu');
  let largest = 0;
  wasm.forEach(([, values], i) => values.forEach((v, k) => { largest = Math.max(largest, Math.abs(v - cpu[i][1][k])); }));
  if (largest > 1e-5) throw new Error(`the WASM and CPU back ends differ by ${largest}`);
  const lines = wasm.map(([name, values]) => `${name} ${values.map((v) => v.toFixed(7)).join(' ')}`);
  fs.writeFileSync(path.join(chips, 'descriptors.txt'), `${lines.join('\n')}\n`);
  console.log(`face-api ${faceapi.version}, tfjs ${tf.version_core}, ${lines.length} chips, back ends within ${largest}`);
})().catch((e) => { console.error(e.message); process.exit(1); });
