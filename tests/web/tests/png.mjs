// Reads the 8-bit RGB/RGBA PNG files the browser's screenshots are (no interlacing), so the tests
// can look at pixels without another package.
import fs from 'node:fs';
import zlib from 'node:zlib';

export class PNG {
  static read(file) {
    const buf = fs.readFileSync(file);
    let pos = 8, width = 0, height = 0, channels = 0;
    const data = [];
    while (pos < buf.length) {
      const len = buf.readUInt32BE(pos);
      const type = buf.toString('ascii', pos + 4, pos + 8);
      const body = buf.subarray(pos + 8, pos + 8 + len);
      if (type === 'IHDR') {
        width = body.readUInt32BE(0);
        height = body.readUInt32BE(4);
        if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNG');
        channels = { 2: 3, 6: 4 }[body[9]];
        if (!channels) throw new Error(`PNG colour type ${body[9]} not handled`);
      } else if (type === 'IDAT') {
        data.push(body);
      }
      pos += 12 + len;
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const px = Buffer.alloc(height * stride);
    for (let y = 0; y < height; y++) {
      const filter = raw[y * (stride + 1)];
      const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
      for (let i = 0; i < stride; i++) {
        const a = i >= channels ? px[y * stride + i - channels] : 0;
        const b = y > 0 ? px[(y - 1) * stride + i] : 0;
        const c = y > 0 && i >= channels ? px[(y - 1) * stride + i - channels] : 0;
        let v = line[i];
        if (filter === 1) v += a;
        else if (filter === 2) v += b;
        else if (filter === 3) v += (a + b) >> 1;
        else if (filter === 4) {
          const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
          v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        px[y * stride + i] = v & 255;
      }
    }
    return new PNG(width, height, channels, px);
  }

  constructor(width, height, channels, px) {
    Object.assign(this, { width, height, channels, px });
  }

  rgb(x, y) {
    const i = (y * this.width + x) * this.channels;
    return [this.px[i], this.px[i + 1], this.px[i + 2]];
  }
}
