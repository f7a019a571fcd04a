// Turns bytes into curve points and back: each point carries a chunk of data in its
// x-coordinate, behind one adjusting byte that is counted up until x names a point.
import { hexToPoint, pointToHex } from './utils.js';

export const ADJUSTING_BYTE_COUNT = 1;
export const ENCODING_ITERATIONS = ADJUSTING_BYTE_COUNT * 256;

function byteToHex(byte) {
  return byte.toString(16).padStart(2, '0');
}

function isByte(value) {
  return Number.isInteger(value) && value >= 0 && value <= 255;
}

export class Encoder {
  constructor(curve) {
    this.curve = curve;
    this.pointEncodingByteSize = Math.floor(curve.degree / 8) - ADJUSTING_BYTE_COUNT;
    this.pointEncodignHexSize = 2 * this.pointEncodingByteSize;
  }

  bytesToPoints(bytes) {
    const values = Array.isArray(bytes) || ArrayBuffer.isView(bytes) ? Array.from(bytes) : null;
    if (values === null || !values.every(isByte)) {
      throw new Error('input must be an array of bytes (between 0 and 255)');
    }
    const points = [];
    for (let start = 0; start < values.length; start += this.pointEncodingByteSize) {
      const chunk = values.slice(start, start + this.pointEncodingByteSize);
      points.push(this.encodeIntoPoint(this.padBytes(chunk)));
    }
    return points;
  }

  pointsToBytes(points) {
    return points.flatMap((point) => this.pointToBytes(point));
  }

  padBytes(chunk) {
    return chunk.concat(new Array(this.pointEncodingByteSize - chunk.length).fill(0));
  }

  encodeIntoPoint(chunk) {
    const data = chunk.map(byteToHex).join('');
    for (let adjustment = 0; adjustment < ENCODING_ITERATIONS; adjustment++) {
      const point = this.generatePoint(adjustment, data);
      if (point) return point;
    }
    throw new Error('unable to encode bytes into a point on the curve');
  }

  generatePoint(adjustment, data) {
    const xText = (byteToHex(adjustment) + data).padStart(this.curve.scalarHexSize, '0');
    try {
      return hexToPoint(`02${xText}`, this.curve);
    } catch {
      return null;
    }
  }

  pointToBytes(point) {
    if (point.isIdentity) {
      throw new Error('unable to decode infinity point');
    }
    const data = pointToHex(point).slice(-this.pointEncodignHexSize);
    const bytes = [];
    for (let i = 0; i < data.length; i += 2) {
      bytes.push(parseInt(data.slice(i, i + 2), 16));
    }
    return bytes;
  }
}
