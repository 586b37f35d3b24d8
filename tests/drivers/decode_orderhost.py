#!/usr/bin/python3
# Decodes the bytes a client sent to the order host with impacket's DCE/RPC and NDR classes and
# prints what they say as JSON: the bind, every request fragment, and the records of the calls.
import json
import sys

from impacket.dcerpc.v5 import rpcrt
from impacket.dcerpc.v5.ndr import NDRCALL, NDRSTRUCT, NDRUniFixedArray
from impacket.dcerpc.v5.dtypes import SHORT, LONG, NDRHYPER
from impacket.uuid import bin_to_string


def chars(n):
    class Fixed(NDRUniFixedArray):
        def getDataLen(self, data, offset=0):
            return n
    return Fixed


class ClientId(NDRSTRUCT):
    structure = (('user', chars(20)), ('computer', chars(20)), ('mac', chars(6)), ('ip', chars(4)),
                 ('s50', SHORT), ('l52', LONG), ('s56', SHORT), ('rest', chars(38)))


class FileInfo(NDRSTRUCT):
    structure = (('s0', SHORT), ('pageCount', SHORT), ('fileIndex', SHORT), ('fileName', chars(18)),
                 ('fileSize', LONG), ('format', LONG), ('s32', SHORT), ('copies', SHORT), ('s36', SHORT),
                 ('backprint', chars(120)), ('t158', chars(120)), ('s278', SHORT), ('paperWidth', SHORT),
                 ('pageHeight', SHORT), ('surface', SHORT), ('z286', chars(10)), ('request', NDRHYPER),
                 ('z304', chars(8)), ('t312', chars(8)))


class OrderInfo(NDRSTRUCT):
    structure = (('s0', SHORT), ('count', SHORT), ('s4', SHORT), ('s6', SHORT), ('s8', SHORT), ('s10', SHORT),
                 ('z12', chars(10)), ('fitting', SHORT), ('z24', chars(4)), ('cms', SHORT), ('s30', SHORT),
                 ('request', NDRHYPER), ('s40', SHORT), ('t42', chars(22)))


class SetOrder(NDRCALL):
    opnum = 2
    structure = (('id', ClientId), ('order', OrderInfo))


class AbortRefId(NDRCALL):
    opnum = 14
    structure = (('id', ClientId), ('ref', NDRHYPER))


class GetPaper(NDRCALL):
    opnum = 5
    structure = (('which', SHORT), ('capacity', LONG))


class TransmitHead(NDRCALL):
    opnum = 1
    structure = (('id', ClientId), ('info', FileInfo))


def text(field):
    raw = field if isinstance(field, (bytes, bytearray)) else b''.join(field)
    return bytes(raw).split(b'\0')[0].decode('cp1252')


data = open(sys.argv[1], 'rb').read()
out = {'binds': [], 'fragments': [], 'calls': []}
stubs = {}
pos = 0
while pos < len(data):
    head = rpcrt.MSRPCHeader(data[pos:pos + 16])
    length = head['frag_len']
    pdu = data[pos:pos + length]
    pos += length
    if head['type'] == rpcrt.MSRPC_BIND:
        bind = rpcrt.MSRPCBind(pdu[16:])
        item = rpcrt.CtxItem(bind['ctx_items'])
        out['binds'].append({'uuid': bin_to_string(item['AbstractSyntax'][:16]).upper(),
                             'version': list(item['AbstractSyntax'][16:20]),
                             'syntax': bin_to_string(item['TransferSyntax'][:16]).upper(),
                             'syntaxVersion': int.from_bytes(item['TransferSyntax'][16:20], 'little')})
        continue
    request = rpcrt.MSRPCRequestHeader(pdu)
    out['fragments'].append({'call': request['call_id'], 'flags': request['flags'], 'length': length,
                             'opnum': request['op_num']})
    key = request['call_id']
    if request['flags'] & rpcrt.PFC_FIRST_FRAG:
        stubs[key] = b''
    stubs[key] += request['pduData']
    if not request['flags'] & rpcrt.PFC_LAST_FRAG:
        continue
    stub = stubs.pop(key)
    call = {'opnum': request['op_num']}
    if request['op_num'] == 2:
        c = SetOrder(stub)
        o = c['order']
        call.update(count=o['count'], fitting=o['fitting'], cms=o['cms'], request=str(o['request']),
                    constants=[o['s0'], o['s6'], o['s8'], o['s10']], user=text(c['id']['user']),
                    l52=c['id']['l52'])
    elif request['op_num'] == 14:
        c = AbortRefId(stub)
        call.update(ref=c['ref'])
    elif request['op_num'] == 5:
        c = GetPaper(stub)
        call.update(which=c['which'], capacity=c['capacity'])
    elif request['op_num'] == 1:
        c = TransmitHead(stub)
        i = c['info']
        call.update(pageCount=i['pageCount'], fileIndex=i['fileIndex'], fileName=text((i['fileName'])),
                    fileSize=i['fileSize'], format=i['format'], copies=i['copies'],
                    backprint=text((i['backprint'])), paperWidth=i['paperWidth'],
                    pageHeight=i['pageHeight'], surface=i['surface'], request=str(i['request']),
                    constants=[i['s0'], i['s32'], i['s36']])
        # The pipe after the records: chunks of a count and the bytes, an empty one at the end.
        at = len(c.getData())
        chunks = []
        while True:
            at += (4 - at % 4) % 4
            n = int.from_bytes(stub[at:at + 4], 'little')
            at += 4 + n
            chunks.append(n)
            if n == 0:
                break
        call.update(chunks=chunks, trailing=len(stub) - at)
    out['calls'].append(call)
print(json.dumps(out))
