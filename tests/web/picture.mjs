// Pictures as the page tests and the agreement measurement read them: RGB pixels, top row first,
// from the canvas's PNG, from an X window dump (xwd), and written back as PNG to look at.

import zlib from "node:zlib";

const black = [0, 0, 0];

// Whether the pixel at i has a colour that only the background, grid, rope and gizmo have:
// black, the grid's grey, white and yellow.
function plain(pixels, i) {
    const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
    return (r === g && g === b && (r === 0 || r === 51 || r === 255)) ||
        (r === 255 && g === 255 && b === 0);
}

// The colours that only the view decides: the background's, the grid's, the axes' and the
// gizmo's; not the fleet's, drawn at random when a page starts, nor the rope's yellow, which
// moves on with time.
const viewColours = [[0, 0, 0], [51, 51, 51], [255, 255, 255], [255, 0, 0], [0, 255, 0], [0, 0, 255]];

function ofTheView(pixels, i) {
    return viewColours.some(([r, g, b]) => pixels[i] === r && pixels[i + 1] === g && pixels[i + 2] === b);
}

export class Picture {
    constructor(width, height, pixels) {
        this.width = width;
        this.height = height;
        this.pixels = pixels;
    }
    at(x, y) {
        if (x < 0 || y < 0 || x >= this.width || y >= this.height) return black;
        const i = (y * this.width + x) * 3;
        return [this.pixels[i], this.pixels[i + 1], this.pixels[i + 2]];
    }
    is(x, y, colour) {
        const c = this.at(x, y);
        return c[0] === colour[0] && c[1] === colour[1] && c[2] === colour[2];
    }
    // Pixels of the colour in the square of half-size radius around (x, y).
    countNear(x, y, radius, colour) {
        let n = 0;
        for (let py = y - radius; py <= y + radius; py++) {
            for (let px = x - radius; px <= x + radius; px++) {
                if (this.is(px, py, colour)) n++;
            }
        }
        return n;
    }
    count([r, g, b]) {
        let n = 0;
        for (let i = 0; i < this.pixels.length; i += 3) {
            if (this.pixels[i] === r && this.pixels[i + 1] === g && this.pixels[i + 2] === b) n++;
        }
        return n;
    }
    // Whether the pixel at (x, y) is neither background, grid, rope nor gizmo.
    notPlain(x, y) {
        return !plain(this.pixels, (y * this.width + x) * 3);
    }
    // Pixels in the rectangle (the whole picture by default) that are neither background, grid,
    // rope nor gizmo: rings, balls and trails.
    countFleetPixels(left = 0, top = 0, right = this.width - 1, bottom = this.height - 1) {
        let n = 0;
        for (let y = Math.max(0, top); y <= Math.min(this.height - 1, bottom); y++) {
            for (let x = Math.max(0, left); x <= Math.min(this.width - 1, right); x++) {
                const i = (y * this.width + x) * 3;
                if (!plain(this.pixels, i)) n++;
            }
        }
        return n;
    }
    // Pixels where this picture and another of the same size differ, of those that show the
    // view alone in both.
    countViewDifferences(other) {
        const [a, b] = [this.pixels, other.pixels];
        let n = 0;
        for (let i = 0; i < a.length; i += 3) {
            if (!ofTheView(a, i) || !ofTheView(b, i)) continue;
            if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) n++;
        }
        return n;
    }
    // Length of the unbroken run of lit pixels through (x, y) along the column.
    columnRun(x, y) {
        let top = y;
        while (!this.is(x, top - 1, black)) top--;
        let n = 0;
        while (!this.is(x, top + n, black)) n++;
        return n;
    }
}

// Decodes an 8-bit RGB or RGBA PNG, as the canvas hands its picture out (toDataURL).
export function decodePng(png) {
    let offset = 8;
    let width = 0;
    let height = 0;
    let channels = 0;
    const data = [];
    while (offset < png.length) {
        const length = png.readUInt32BE(offset);
        const type = png.toString("latin1", offset + 4, offset + 8);
        const body = png.subarray(offset + 8, offset + 8 + length);
        if (type === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8) throw new Error(`PNG of ${body[8]} bits per channel, not 8`);
            channels = { 2: 3, 6: 4 }[body[9]];
            if (!channels) throw new Error(`PNG of colour type ${body[9]}, not RGB or RGBA`);
        } else if (type === "IDAT") {
            data.push(body);
        }
        offset += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const pixels = Buffer.alloc(width * height * 3);
    let previous = Buffer.alloc(stride);
    for (let row = 0; row < height; row++) {
        const filter = raw[row * (stride + 1)];
        const line = Buffer.from(raw.subarray(row * (stride + 1) + 1, (row + 1) * (stride + 1)));
        for (let i = 0; i < stride; i++) {
            const left = i >= channels ? line[i - channels] : 0;
            const up = previous[i];
            const upLeft = i >= channels ? previous[i - channels] : 0;
            let predictor = 0;
            if (filter === 1) predictor = left;
            else if (filter === 2) predictor = up;
            else if (filter === 3) predictor = (left + up) >> 1;
            else if (filter === 4) {
                const p = left + up - upLeft;
                const pa = Math.abs(p - left);
                const pb = Math.abs(p - up);
                const pc = Math.abs(p - upLeft);
                predictor = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
            }
            line[i] = (line[i] + predictor) & 0xff;
        }
        for (let x = 0; x < width; x++) {
            line.copy(pixels, (row * width + x) * 3, x * channels, x * channels + 3);
        }
        previous = line;
    }
    return new Picture(width, height, pixels);
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});

function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

function pngChunk(type, body) {
    const typed = Buffer.concat([Buffer.from(type, "latin1"), body]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(body.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(typed));
    return Buffer.concat([length, typed, crc]);
}

// An 8-bit RGB PNG of the picture, every row unfiltered.
export function encodePng(picture) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(picture.width, 0);
    header.writeUInt32BE(picture.height, 4);
    header[8] = 8; // bits per channel
    header[9] = 2; // RGB
    const stride = picture.width * 3;
    const raw = Buffer.alloc((stride + 1) * picture.height);
    for (let row = 0; row < picture.height; row++) {
        picture.pixels.copy(raw, row * (stride + 1) + 1, row * stride, (row + 1) * stride);
    }
    return Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        pngChunk("IHDR", header),
        pngChunk("IDAT", zlib.deflateSync(raw)),
        pngChunk("IEND", Buffer.alloc(0)),
    ]);
}

// Decodes an X window dump as `xwd -id` writes it: a header of big-endian 32-bit fields, the
// window's name, the colour map, then the pixels in the server's byte order. Only what a 24-bit
// X server gives is read: true colour in 24 or 32 bits per pixel, a whole byte per channel.
export function decodeXwd(dump) {
    const field = (i) => dump.readUInt32BE(4 * i);
    const [headerSize, version, format] = [field(0), field(1), field(2)];
    const [width, height, byteOrder, bitsPerPixel, bytesPerLine] =
        [field(4), field(5), field(7), field(11), field(12)];
    const masks = [field(14), field(15), field(16)];
    const colourMapEntries = field(19);
    const bytes = bitsPerPixel / 8;
    // Each channel's byte within a pixel.
    const offsets = masks.map((mask) => {
        const byte = [0, 1, 2, 3].find((b) => mask === 0xff * 2 ** (8 * b));
        return byte === undefined ? undefined : byteOrder === 0 ? byte : bytes - 1 - byte;
    });
    if (version !== 7 || format !== 2 || (bytes !== 3 && bytes !== 4) ||
        offsets.some((o) => o === undefined || o >= bytes)) {
        throw new Error(`unsupported xwd dump: version ${version}, format ${format}, ` +
            `${bitsPerPixel} bits per pixel, masks ${masks.map((m) => m.toString(16))}`);
    }
    const [red, green, blue] = offsets;
    const start = headerSize + 12 * colourMapEntries;
    const pixels = Buffer.alloc(width * height * 3);
    for (let y = 0; y < height; y++) {
        let from = start + y * bytesPerLine;
        let to = y * width * 3;
        for (let x = 0; x < width; x++, from += bytes, to += 3) {
            pixels[to] = dump[from + red];
            pixels[to + 1] = dump[from + green];
            pixels[to + 2] = dump[from + blue];
        }
    }
    return new Picture(width, height, pixels);
}

// The canvas's next frame, in its own pixels whatever its size on the page. It is copied from the
// canvas itself, since a screenshot costs seconds with the software renderer. The browser clears
// a WebGL canvas once it has shown it, so the copy is taken in the frame that draws it: the
// program asks for its next frame while drawing the current one, so the second of two nested
// requests runs in the same frame as the program's, after it.
export async function canvasPicture(page) {
    const url = await page.evaluate(
        () =>
            new Promise((resolve) => {
                requestAnimationFrame(() =>
                    requestAnimationFrame(() => {
                        const canvas = document.getElementById("canvas");
                        const copy = document.createElement("canvas");
                        copy.width = canvas.width;
                        copy.height = canvas.height;
                        copy.getContext("2d").drawImage(canvas, 0, 0);
                        resolve(copy.toDataURL("image/png"));
                    }));
            }));
    return decodePng(Buffer.from(url.slice(url.indexOf(",") + 1), "base64"));
}
