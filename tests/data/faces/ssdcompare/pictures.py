#!/usr/bin/python3
# Writes the pictures detect.cjs and the tests run the face detector on: a few of the face fixtures
# (one tilted head, several faces, a badge on a shirt, an old portrait, a face turned by 30 degrees),
# scaled to at most 480 pixels and stored as 8-bit RGB PNG, so that the package's runtime and our
# pass see the same pixels. Run once by hand with Debian's python3-opencv: /usr/bin/python3 pictures.py
import os
import cv2
from turnpicture import turned

HERE = os.path.dirname(os.path.abspath(__file__))
# calibration/other-4.jpg (opencv-doc's html/faceDetection.png saved as JPEG) has left the
# calibration set since this was run; the git history before its removal holds it.
PICTURES = [('jesper-1', 'test/jesper-1.jpg', 0), ('basketball1', 'basketball1.jpg', 0),
            ('avatarbadge-shirt', 'guard/avatarbadge-shirt.jpg', 0), ('other-2', 'test/other-2.jpg', 0),
            ('other-4-turned', 'calibration/other-4.jpg', 30)]

for name, source, angle in PICTURES:
    im = cv2.imread(os.path.join(HERE, '..', source))
    im = turned(im, angle)[0]
    scale = min(1.0, 480.0 / max(im.shape[:2]))
    if scale < 1:
        im = cv2.resize(im, None, fx=scale, fy=scale, interpolation=cv2.INTER_AREA)
    cv2.imwrite(os.path.join(HERE, name + '.png'), im, [cv2.IMWRITE_PNG_COMPRESSION, 9])
