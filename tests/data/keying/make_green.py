#!/usr/bin/python3
# Makes pupil-green.jpg: the person of tests/data/faces/astronaut.jpg cut out with OpenCV's GrabCut
# and set, with a soft edge, on an unevenly lit green cloth. Run with /usr/bin/python3 and the
# Debian package python3-opencv from this folder.
import cv2
import numpy as np

img = cv2.imread('../faces/astronaut.jpg')
h, w = img.shape[:2]
mask = np.zeros((h, w), np.uint8)
bgd = np.zeros((1, 65), np.float64)
fgd = np.zeros((1, 65), np.float64)
cv2.grabCut(img, mask, (120, 10, 300, 500), bgd, fgd, 6, cv2.GC_INIT_WITH_RECT)
fg = np.where((mask == 1) | (mask == 3), 255, 0).astype(np.uint8)
# The largest region, closed and without holes: the person.
_, labels, stats, _ = cv2.connectedComponentsWithStats(fg)
fg = np.where(labels == 1 + int(np.argmax(stats[1:, cv2.CC_STAT_AREA])), 255, 0).astype(np.uint8)
fg = cv2.morphologyEx(fg, cv2.MORPH_CLOSE, cv2.getStructuringElement(cv2.MORPH_ELLIPSE, (25, 25)))
fg = cv2.morphologyEx(fg, cv2.MORPH_OPEN, cv2.getStructuringElement(cv2.MORPH_ELLIPSE, (9, 9)))
contours, _ = cv2.findContours(fg, cv2.RETR_EXTERNAL, cv2.CHAIN_APPROX_NONE)
fg = np.zeros_like(fg)
cv2.drawContours(fg, contours, -1, 255, -1)
alpha = cv2.GaussianBlur(fg.astype(np.float32) / 255.0, (0, 0), 2.0)[..., None]
# The cloth: brighter in the middle, with a little grain.
yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
light = 0.80 + 0.20 * np.exp(-(((xx - w * 0.5) / (w * 0.6)) ** 2 + ((yy - h * 0.4) / (h * 0.7)) ** 2))
green = np.stack([60 * light, 175 * light, 40 * light], -1)  # BGR
green += np.random.default_rng(7).normal(0, 3, green.shape)
out = img.astype(np.float32) * alpha + green * (1 - alpha)
cv2.imwrite('pupil-green.jpg', np.clip(out, 0, 255).astype(np.uint8), [cv2.IMWRITE_JPEG_QUALITY, 92])
