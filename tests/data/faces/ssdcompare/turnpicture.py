# The turn pictures.py and compare.py both make of a picture.
import math
import cv2


def turned(im, angle):
    """The picture turned by angle degrees about its centre on a canvas grown to hold it whole
    (edges replicated), and the 2x3 matrix that takes its points there; angle 0 leaves it as it is."""
    h, w = im.shape[:2]
    a = math.radians(angle)
    c, s = abs(math.cos(a)), abs(math.sin(a))
    W, H = int(math.ceil(w * c + h * s)), int(math.ceil(w * s + h * c))
    m = cv2.getRotationMatrix2D((w * 0.5, h * 0.5), angle, 1.0)
    m[0, 2] += W * 0.5 - w * 0.5
    m[1, 2] += H * 0.5 - h * 0.5
    if not angle:
        return im, m
    return cv2.warpAffine(im, m, (W, H), flags=cv2.INTER_LINEAR, borderMode=cv2.BORDER_REPLICATE), m
