// Runs @vladmandic/face-api's SSD MobileNet detector (its Node WASM build) over the raw RGB pictures
// that compare.py lists; writes each picture's boxes (x, y, width, height, score).
const fs = require('fs');
const [listFile, outFile, packageFolder] = process.argv.slice(2);
require('@tensorflow/tfjs');
require('@tensorflow/tfjs-backend-wasm');
const faceapi = require(packageFolder + '/dist/face-api.node-wasm.js');
(async () => {
  await faceapi.tf.setBackend('wasm');
  await faceapi.tf.ready();
  await faceapi.nets.ssdMobilenetv1.loadFromDisk(packageFolder + '/model');
  const options = new faceapi.SsdMobilenetv1Options({ minConfidence: 0.5 });
  const results = [];
  for (const item of JSON.parse(fs.readFileSync(listFile))) {
    const input = faceapi.tf.tensor3d(new Int32Array(fs.readFileSync(item.raw)), [item.h, item.w, 3], 'int32');
    const found = await faceapi.detectAllFaces(input, options);
    input.dispose();
    results.push({ name: item.name, angle: item.angle, boxes: found.map((d) => [d.box.x, d.box.y, d.box.width, d.box.height, d.score]) });
  }
  fs.writeFileSync(outFile, JSON.stringify(results));
})();
