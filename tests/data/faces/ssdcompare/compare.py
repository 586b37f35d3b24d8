#!/usr/bin/python3
# The measurement the turned cascade was chosen by: the faces that @vladmandic/face-api 1.7.15's
# own SSD MobileNet detector (its Node WASM build, minimum confidence 0.5) finds on the two labelled
# sets, upright and turned by the angles below, the face of the upright picture counted found on a
# turned copy when a box's centre lies within 0.35 of its width of where the turn takes it.
# Run by hand, once: /usr/bin/python3 compare.py (Debian's python3-opencv; npm for the packages,
# which go to a temporary folder). It prints the figures faces/README.md gives; no test runs it.
import glob, json, math, os, shutil, subprocess, tempfile
import cv2
from turnpicture import turned

HERE = os.path.dirname(os.path.abspath(__file__))
ANGLES = (-45, -40, -30, -20, 20, 25, 30, 45)


def main():
    work = tempfile.mkdtemp()
    try:
        subprocess.run(['npm', 'install', '--no-audit', '--no-fund', '--silent', '@vladmandic/face-api@1.7.15',
                        '@tensorflow/tfjs@4.22.0', '@tensorflow/tfjs-backend-wasm@4.22.0'], cwd=work, check=True)
        items = []
        for folder in ('calibration', 'test'):
            for f in sorted(glob.glob(os.path.join(HERE, '..', folder, '*.jpg'))):
                im = cv2.cvtColor(cv2.imread(f), cv2.COLOR_BGR2RGB)
                name = folder + '/' + os.path.basename(f)[:-4]
                for angle in (0,) + ANGLES:
                    t, m = turned(im, angle)
                    raw = os.path.join(work, '%s_%d.rgb' % (name.replace('/', '_'), angle))
                    t.tofile(raw)
                    items.append({'name': name, 'angle': angle, 'raw': raw, 'w': t.shape[1], 'h': t.shape[0], 'm': m.tolist()})
        with open(os.path.join(work, 'list.json'), 'w') as out:
            json.dump(items, out)
        env = dict(os.environ, NODE_PATH=os.path.join(work, 'node_modules'))
        subprocess.run(['node', os.path.join(HERE, 'ssd.cjs'), os.path.join(work, 'list.json'), os.path.join(work, 'found.json'),
                        os.path.join(work, 'node_modules/@vladmandic/face-api')], env=env, check=True)
        with open(os.path.join(work, 'found.json')) as f:
            found = {(r['name'], r['angle']): r['boxes'] for r in json.load(f)}
    finally:
        shutil.rmtree(work, ignore_errors=True)
    lst = {(i['name'], i['angle']): i for i in items}
    names = sorted({n for n, _ in found})
    upright = [n for n in names if found[(n, 0)]]
    print('upright: %d of %d; none on %s' % (len(upright), len(names), [n for n in names if n not in upright]))
    for angle in ANGLES:
        hits = 0
        for n in upright:
            x, y, w, h, _ = max(found[(n, 0)], key=lambda b: b[2])
            m = lst[(n, angle)]['m']
            cx, cy = x + w / 2, y + h / 2
            ex, ey = m[0][0] * cx + m[0][1] * cy + m[0][2], m[1][0] * cx + m[1][1] * cy + m[1][2]
            hits += any(math.hypot(bx + bw / 2 - ex, by + bh / 2 - ey) < 0.35 * w for bx, by, bw, bh, _ in found[(n, angle)])
        print('turned %+d: %d of %d' % (angle, hits, len(upright)))


if __name__ == '__main__':
    main()
