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
const { readPng, faceApi, loadNet } = require('../faceapirun.cjs');
const faceapi = faceApi();

const tf = faceapi.tf;
const kMinScore = 0.2;

async function detectAll(backend) {
  const net = await loadNet(backend, new faceapi.SsdMobilenetv1(), 'ssd_mobilenetv1_model');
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
