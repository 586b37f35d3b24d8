#!/usr/bin/python3
# Draws the backdrops the program ships for keyed pictures: studio cloths and gradients of our own,
# 1000 x 1500 (2:3 portrait), saved as JPEG quality 90. Run with /usr/bin/python3 and the Debian
# package python3-opencv from this folder.
import cv2
import numpy as np

W, H = 1000, 1500
yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
rng = np.random.default_rng(2026)


def mottle(scale, strength):
    """Low-frequency cloth texture around 1.0: noise blurred to the given size."""
    noise = rng.normal(0, 1, (H // 8, W // 8)).astype(np.float32)
    noise = cv2.GaussianBlur(noise, (0, 0), scale / 8)
    noise /= max(1e-6, float(np.abs(noise).max()))
    return 1.0 + strength * cv2.resize(noise, (W, H), interpolation=cv2.INTER_CUBIC)


def spot(cx, cy, rx, ry):
    """A light falling on the cloth: 1 at its centre, fading outwards."""
    return np.exp(-(((xx - cx) / rx) ** 2 + ((yy - cy) / ry) ** 2))


def save(name, rgb):
    bgr = np.clip(rgb[..., ::-1], 0, 255).astype(np.uint8)
    cv2.imwrite(name, bgr, [cv2.IMWRITE_JPEG_QUALITY, 90])


def studio(colour, shadow, name, strength=0.06):
    light = 0.55 + 0.45 * spot(W * 0.5, H * 0.38, W * 0.75, H * 0.6)
    cloth = mottle(120, strength)[..., None]
    base = np.array(shadow, np.float32) + (np.array(colour, np.float32) - np.array(shadow, np.float32)) * light[..., None]
    save(name, base * cloth + rng.normal(0, 1.5, (H, W, 3)))


studio((96, 128, 168), (22, 30, 48), 'Studio blue.jpg')
studio((150, 150, 146), (38, 38, 40), 'Studio grey.jpg')
studio((170, 112, 70), (48, 26, 16), 'Warm brown.jpg', 0.05)

# A clear sky: deep blue at the top to a pale horizon.
t = (yy / H)[..., None]
sky = np.array((40, 90, 170), np.float32) * (1 - t) + np.array((190, 215, 235), np.float32) * t
save('Sky.jpg', sky + rng.normal(0, 1.2, (H, W, 3)))
