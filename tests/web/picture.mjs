// Pictures as the page tests read them: RGB pixels, top row first, from the canvas's PNG.

import zlib from "node:zlib";

const black = [0, 0, 0];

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
    // Pixels in the rectangle (the whole picture by default) that are neither background, grid,
    // rope nor gizmo: rings, balls and trails.
    countFleetPixels(left = 0, top = 0, right = this.width - 1, bottom = this.height - 1) {
        const plain = (r, g, b) =>
            (r === g && g === b && (r === 0 || r === 51 || r === 255)) ||
            (r === 255 && g === 255 && b === 0);
        let n = 0;
        for (let y = Math.max(0, top); y <= Math.min(this.height - 1, bottom); y++) {
            for (let x = Math.max(0, left); x <= Math.min(this.width - 1, right); x++) {
                const i = (y * this.width + x) * 3;
                if (!plain(this.pixels[i], this.pixels[i + 1], this.pixels[i + 2])) n++;
            }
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
