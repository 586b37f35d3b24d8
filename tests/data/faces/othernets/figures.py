#!/usr/bin/python3
# The figures of other face-descriptor networks (measure.cjs) beside the engine's own templates
# (face_cuts' <set>_today.txt), every choice made on the calibration set alone:
#   /usr/bin/python3 figures.py /tmp/cuts /tmp/descriptors
# For each network, every cut, input scaling and template (the face alone, or the mean of the
# face's and its mirror's L2-normalised descriptors; also centred on the calibration set's mean
# descriptor) is scored on the calibration set by the separation of its same-person and
# different-person distances (mean difference over pooled spread); the best is kept. Its threshold
# is fixed on the calibration set by two rules: the middle of the gap between the farthest
# same-person and the nearest different-person pair (or, with no gap, the next rule), and the
# "1 % point" (the largest distance accepting at most 1 % of different people). The test set's
# figures follow at those thresholds, as the labelled-set tests count them (verification of every
# pair; identification from the first picture with a face of each person with several, strangers
# left as nobody; GroupImages' walk); the engine's templates at its distance 0.6 beside them. The
# last column is looked at on the test set only, never chosen on: the same-person pairs verified
# where the test set's own different people are accepted at most 1 %.
import glob
import itertools
import math
import os
import sys

import numpy as np


def names(cuts, s):
    return [tuple(l.split()[:3]) for l in open(f'{cuts}/{s}_names.txt')]


def read(path):
    face, mirror = {}, {}
    for l in open(path):
        f = l.split()
        if f[1] in ('a', 'm'):
            (face if f[1] == 'a' else mirror)[f[0]] = np.array(f[2:], float)
        else:
            face[f[0]] = np.array(f[1:], float)
    return face, mirror


def unit(v):
    return v / np.linalg.norm(v)


def templates(face, mirror, with_mirror, centre):
    t = {}
    for k, v in face.items():
        v = unit(v - centre)
        if with_mirror:
            v = unit(v + unit(mirror[k] - centre))
        t[k] = v
    return t


def pairs(cuts, s, t):
    same, other = [], []
    for (a, pa, fa), (b, pb, fb) in itertools.combinations(names(cuts, s), 2):
        if fa == fb == 'face':
            (same if pa == pb else other).append(float(np.linalg.norm(t[a] - t[b])))
    return sorted(same), sorted(other)


def separation(same, other):
    s, o = np.array(same), np.array(other)
    return (o.mean() - s.mean()) / math.sqrt((s.var() + o.var()) / 2)


def one_percent(other):
    k = len(other) // 100
    return (other[k] + other[k - 1]) / 2 if k else other[0] - 1e-3


def gap_middle(same, other):
    return ((same[-1] + other[0]) / 2, 'gap middle') if other[0] > same[-1] else (one_percent(other), '1 % point')


def walk(order, t, person, threshold):
    """GroupImages: each face joins the group of its nearest grouped hit, taking its hits along."""
    group_of, members = {}, {}

    def assign(i, g):
        group_of[i] = g
        members.setdefault(g, [])
        if i not in members[g]:
            members[g].append(i)

    for i in order:
        if i in group_of:
            continue
        hits = [j for d, j in sorted((float(np.linalg.norm(t[i] - t[j])), j) for j in order if j != i) if d <= threshold]
        group, pending = -1, []
        for j in hits:
            if j in group_of:
                if group == -1:
                    group = group_of[j]
                    assign(i, group)
                    for p in pending:
                        assign(p, group)
                    pending = []
            elif group == -1:
                pending.append(j)
            else:
                assign(j, group)
        if group == -1 and pending:
            group = len(group_of)
            assign(i, group)
            for p in pending:
                assign(p, group)
        if i not in group_of:
            assign(i, len(group_of))
    groups = list(members.values())
    largest = {}
    for g, m in enumerate(groups):
        for i in m:
            if person[i] not in largest or len(groups[largest[person[i]]]) < len(m):
                largest[person[i]] = g
    right = mixed = 0
    for g, m in enumerate(groups):
        pure = all(person[j] == person[m[0]] for j in m)
        mixed += not pure
        right += sum(1 for i in m if pure and largest[person[i]] == g)
    return right, len(order), mixed


def figures(cuts, t, threshold):
    ns = names(cuts, 'test')
    person = {n: p for n, p, _ in ns}
    everyone = [p for _, p, _ in ns]
    same, other = pairs(cuts, 'test', t)
    references, queries = {}, []
    for n, p, f in ns:
        if everyone.count(p) > 1 and p not in references and f == 'face':
            references[p] = n
        else:
            queries.append((n, p, f))
    known = [0, 0]
    strangers = [0, 0]
    for n, p, f in queries:
        got = None
        if f == 'face':
            d, who = min((float(np.linalg.norm(t[n] - t[r])), q) for q, r in references.items())
            got = who if d <= threshold else None
        several = everyone.count(p) > 1
        side = known if several else strangers
        side[0] += got == (p if several and p in references else None)
        side[1] += 1
    g = walk([n for n, _, f in ns if f == 'face'], t, person, threshold)
    return (f'{sum(d <= threshold for d in same)}/{len(same)}', f'{sum(d <= threshold for d in other)}/{len(other)}',
            f'{known[0]}/{known[1]}', f'{strangers[0]}/{strangers[1]}', f'{g[0]}/{g[1]}', str(g[2]))


def row(cuts, name, t_cal, t_test, threshold, rule):
    cs, co = pairs(cuts, 'calibration', t_cal)
    ts, to = pairs(cuts, 'test', t_test)
    f = figures(cuts, t_test, threshold)
    oracle = sum(d <= one_percent(to) for d in ts)
    print(f'| {name} | {rule} {threshold:.3f} | {sum(d <= threshold for d in cs)}/{len(cs)}, {sum(d <= threshold for d in co)}/{len(co)} '
          f'| {separation(cs, co):.2f} | ' + ' | '.join(f) + f' | {separation(ts, to):.2f} | {oracle}/{len(ts)} |')


def main(cuts, descriptors):
    print('| descriptor (cut, scaling, template) | threshold (fixed on the calibration set) | calibration: same, different at it '
          '| calibration separation | test: same verified | different accepted | identified, one reference | strangers as nobody '
          '| GroupImages in their group | mixed groups | test separation | test: same verified at the test\'s own 1 % point |')
    print('|' + '---|' * 13)
    cal, test = read(f'{cuts}/calibration_today.txt')[0], read(f'{cuts}/test_today.txt')[0]
    row(cuts, 'the engine\'s (dlib\'s ResNet, chip and mirror)', cal, test, 0.6, 'its published')
    cs, co = pairs(cuts, 'calibration', cal)
    row(cuts, 'the engine\'s (dlib\'s ResNet, chip and mirror)', cal, test, one_percent(co), '1 % point')
    best = {}
    for path in sorted(glob.glob(f'{descriptors}/*_calibration_*.txt')):
        network, rest = os.path.basename(path)[:-4].split('_calibration_')
        cut, scaling = rest.split('_')
        face, mirror = read(path)
        for centred in (False, True):
            centre = np.mean(list(face.values()) + list(mirror.values()), axis=0) if centred else 0.0
            for with_mirror in (False, True):
                same, other = pairs(cuts, 'calibration', templates(face, mirror, with_mirror, centre))
                s = separation(same, other)
                print(f'<!-- {network} {cut} {scaling} {"mirror" if with_mirror else "face"} {"centred" if centred else ""}: '
                      f'calibration separation {s:.2f}, farthest same {same[-1]:.3f}, nearest different {other[0]:.3f} -->', file=sys.stderr)
                if network not in best or s > best[network][0]:
                    best[network] = (s, cut, scaling, with_mirror, centre, centred)
    for network, (s, cut, scaling, with_mirror, centre, centred) in sorted(best.items()):
        t_cal = templates(*read(f'{descriptors}/{network}_calibration_{cut}_{scaling}.txt'), with_mirror, centre)
        t_test = templates(*read(f'{descriptors}/{network}_test_{cut}_{scaling}.txt'), with_mirror, centre)
        same, other = pairs(cuts, 'calibration', t_cal)
        name = f'{network} ({cut}, {scaling}, {"face and mirror" if with_mirror else "face"}{", centred" if centred else ""})'
        rules = [gap_middle(same, other), (one_percent(other), '1 % point')]
        for threshold, rule in rules[1:] if rules[0][1] == rules[1][1] else rules:
            row(cuts, name, t_cal, t_test, threshold, rule)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
