#!/usr/bin/python3
# Makes the labelled set of face pictures in set/ from what Debian 12 ships: frames of the film
# Megamind.avi of opencv-doc (two people, several shots each), the second frame of the basketball
# pair of opencv-doc (both frames), and single photographs of other people (opencv-doc's documentation
# and sample pictures, python3-skimage's astronaut).
# Run once with Debian's python3 and python3-opencv installed: /usr/bin/python3 make_set.py
# The names say the identity: <identity>-<n>.jpg; "other-*" pictures are one picture per person.
import os
import cv2

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'set')
DATA = '/usr/share/doc/opencv-doc/examples/data/'
HTML = '/usr/share/doc/opencv-doc/opencv4/html/'

# Frame numbers (from 0) of Megamind.avi: two shots of each person, several poses and expressions.
FRAMES = {
    'roxanne': [3, 15, 24, 40, 47, 90, 160, 166, 176, 190],
    'hal': [142, 147, 149, 153, 205, 216, 230, 240, 252, 265],
}

# (output name, source file, crop x, y, width, height or None for the whole picture)
STILLS = [
    ('basketball-1', DATA + 'basketball1.png', None),
    ('basketball-2', DATA + 'basketball2.png', None),
    ('other-1', HTML + '05.jpg', (0, 0, 540, 512)),
    ('other-2', HTML + '12.jpg', (0, 0, 540, 512)),
    ('other-3', HTML + '227943776_1.jpg', None),
    ('other-4', HTML + '230501201_1.jpg', None),
    ('other-5', HTML + 'julia_facedetect_sample.jpg', None),
    ('other-6', HTML + 'faceDetection.png', None),
    ('other-7', DATA + 'messi5.jpg', None),
    ('other-8', '/usr/lib/python3/dist-packages/skimage/data/astronaut.png', None),
]


def save(name, image):
    cv2.imwrite(os.path.join(OUT, name + '.jpg'), image, [cv2.IMWRITE_JPEG_QUALITY, 90])


def main():
    os.makedirs(OUT, exist_ok=True)
    film = cv2.VideoCapture(DATA + 'Megamind.avi')
    frames = []
    while True:
        ok, frame = film.read()
        if not ok:
            break
        frames.append(frame)
    for person, numbers in FRAMES.items():
        for n, number in enumerate(numbers, 1):
            save('%s-%d' % (person, n), frames[number])
    for name, source, crop in STILLS:
        image = cv2.imread(source)
        if crop:
            x, y, w, h = crop
            image = image[y:y + h, x:x + w]
        save(name, image)


if __name__ == '__main__':
    main()
