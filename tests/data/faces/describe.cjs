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
const { readPng, faceApi, loadNet } = require('./faceapirun.cjs');
const faceapi = faceApi();

const tf = faceapi.tf;
const chips = path.join(__dirname, 'chips');

async function describeAll(backend) {
  const net = await loadNet(backend, new faceapi.FaceRecognitionNet(), 'face_recognition_model');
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
