// What the scripts that run @vladmandic/face-api's own runtime share (describe.cjs and
// ssdcompare/detect.cjs): the PNG reader for the engine's pictures and a network of the package
// loaded from its TensorFlow.js weights on one back end. face-api is looked up through NODE_PATH
// as the scripts' own comments say.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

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

// The package's Node.js bundle for the WASM back end (its TensorFlow.js as .tf), loaded when first
// asked for, so that readPng needs neither.
function faceApi() {
  return require('@vladmandic/face-api/dist/face-api.node-wasm.js');
}

// net (a network object of the package) on the given back end with the weights of the package's
// model named modelName (its <modelName>-weights_manifest.json and <modelName>.bin).
async function loadNet(backend, net, modelName) {
  const tf = faceApi().tf;
  await tf.setBackend(backend);
  await tf.ready();
  const model = path.join(path.dirname(require.resolve('@vladmandic/face-api/package.json')), 'model');
  const manifest = JSON.parse(fs.readFileSync(path.join(model, `${modelName}-weights_manifest.json`)));
  const weights = fs.readFileSync(path.join(model, `${modelName}.bin`));
  const map = tf.io.decodeWeights(weights.buffer.slice(weights.byteOffset, weights.byteOffset + weights.length),
    manifest[0].weights);
  net.loadFromWeightMap(map);
  return net;
}

module.exports = { readPng, faceApi, loadNet };
