#!/usr/bin/python3
"""Converts a TensorFlow.js graph model (model.json + .bin weights) to an
opset-11 fp32 ONNX graph that OpenCV 4.6's dnn module reads.

    tfjs_to_onnx.py MODEL.json OUT.onnx [--outputs NODE[,NODE...]] [--input NODE]

Tensors are carried in NCHW order: the input placeholder [1, H, W, C] becomes
the ONNX input "input" [1, C, H, W], and every 4-D output is NCHW too.
Weights quantised to float16 or uint8/uint16 are expanded to float32.
Operators OpenCV lacks are rewritten: Relu6 as Relu(x) - Relu(x - 6),
Minimum/Maximum against a constant through Relu, Squeeze as a static
Reshape, reductions with their axes as attributes. A graph can be cut at
named nodes (--outputs) when its head uses operators this converter does not
cover; the caller then decodes those tensors itself. Likewise --input starts
the graph at a named node (with the placeholder's shape) when its first steps
are a type cast and plain scaling the caller does itself.

Needs only Debian's python3-onnx and python3-numpy.
"""
import argparse
import base64
import json
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper


def load_weights(model_path, manifest):
    folder = os.path.dirname(os.path.abspath(model_path))
    out = {}
    for group in manifest:
        data = b"".join(open(os.path.join(folder, p), "rb").read() for p in group["paths"])
        offset = 0
        for w in group["weights"]:
            shape = [int(d) for d in w["shape"]]
            count = int(np.prod(shape)) if shape else 1
            q = w.get("quantization")
            if q:
                qtype = {"float16": np.float16, "uint8": np.uint8, "uint16": np.uint16}[q["dtype"]]
                raw = np.frombuffer(data, dtype=qtype, count=count, offset=offset)
                offset += raw.nbytes
                if q["dtype"] == "float16":
                    value = raw.astype(np.float32)
                else:
                    value = raw.astype(np.float32) * np.float32(q["scale"]) + np.float32(q["min"])
            else:
                dtype = {"float32": np.float32, "int32": np.int32, "bool": np.bool_}[w["dtype"]]
                value = np.frombuffer(data, dtype=dtype, count=count, offset=offset)
                offset += value.nbytes
            out[w["name"]] = value.reshape(shape).copy()
    return out


def attr_list(node, key):
    a = node.get("attr", {}).get(key)
    if not a:
        return None
    return [int(i) for i in a.get("list", {}).get("i", [])]


def attr_str(node, key, default=""):
    a = node.get("attr", {}).get(key)
    if not a or "s" not in a:
        return default
    return base64.b64decode(a["s"]).decode()


def attr_bool(node, key, default=False):
    a = node.get("attr", {}).get(key)
    return bool(a.get("b", default)) if a else default


def fused_ops(node):
    a = node.get("attr", {}).get("fused_ops")
    if not a:
        return []
    return [base64.b64decode(s).decode() for s in a.get("list", {}).get("s", [])]


class Converter:
    def __init__(self, model_path):
        model = json.load(open(model_path))
        self.nodes = model["modelTopology"]["node"]
        self.weights = load_weights(model_path, model["weightsManifest"])
        self.consts = {}      # tf name -> numpy value (tf layout)
        self.shapes = {}      # onnx name of an activation -> shape (NCHW when 4-D)
        self.onnx_nodes = []
        self.initializers = []
        self.inputs = []
        self.counter = 0
        for n in self.nodes:
            if n["op"] == "Const":
                if n["name"] in self.weights:
                    self.consts[n["name"]] = self.weights[n["name"]]
                else:
                    self.consts[n["name"]] = self.inline_const(n)

    @staticmethod
    def inline_const(n):
        t = n["attr"]["value"]["tensor"]
        dims = [int(d.get("size", 0)) for d in t.get("tensorShape", {}).get("dim", [])]
        if "intVal" in t:
            v = np.array([int(x) for x in t["intVal"]], dtype=np.int32)
        elif "floatVal" in t:
            v = np.array([float(x) for x in t["floatVal"]], dtype=np.float32)
        else:
            v = np.zeros(dims, dtype=np.float32)
        if dims and v.size == 1 and int(np.prod(dims)) > 1:
            v = np.full(dims, v.item(), dtype=v.dtype)
        return v.reshape(dims) if dims else v.reshape(())

    def fresh(self, base):
        self.counter += 1
        return "%s__%d" % (base.replace(":", "_"), self.counter)

    def init(self, value, base="c"):
        name = self.fresh(base)
        self.initializers.append(numpy_helper.from_array(np.ascontiguousarray(value), name))
        return name

    def emit(self, op, inputs, output, shape, **attrs):
        self.onnx_nodes.append(helper.make_node(op, inputs, [output], **attrs))
        self.shapes[output] = shape
        return output

    @staticmethod
    def src(name):
        name = name.split(":")[0]
        return name[1:] if name.startswith("^") else name

    def value(self, name):
        name = self.src(name)
        if name in self.consts:
            return None
        return name

    def const_for(self, value, like_shape):
        """A constant broadcast against an activation of like_shape (NCHW)."""
        v = np.asarray(value, dtype=np.float32)
        if len(like_shape) == 4:
            if v.ndim == 0 or v.size == 1:
                v = v.reshape([1])
            elif v.ndim == 1:
                v = v.reshape([1, -1, 1, 1])
            elif v.ndim == 4:
                v = v.transpose(0, 3, 1, 2)
        return v

    @staticmethod
    def same_pads(size, k, s, d=1):
        out = (size + s - 1) // s
        total = max((out - 1) * s + (k - 1) * d + 1 - size, 0)
        return total // 2, total - total // 2, out

    def conv_pads(self, node, in_shape, kh, kw, strides, dilations):
        pad = attr_str(node, "padding", "VALID")
        h, w = in_shape[2], in_shape[3]
        if pad == "SAME":
            t, b, oh = self.same_pads(h, kh, strides[0], dilations[0])
            l, r, ow = self.same_pads(w, kw, strides[1], dilations[1])
            return [t, l, b, r], oh, ow
        oh = (h - (kh - 1) * dilations[0] - 1) // strides[0] + 1
        ow = (w - (kw - 1) * dilations[1] - 1) // strides[1] + 1
        return [0, 0, 0, 0], oh, ow

    def activation(self, kind, x, name):
        shape = self.shapes[x]
        if kind in ("Relu",):
            return self.emit("Relu", [x], name, shape)
        if kind == "Relu6":
            return self.relu6(x, name)
        if kind == "Sigmoid":
            return self.emit("Sigmoid", [x], name, shape)
        if kind == "Tanh":
            return self.emit("Tanh", [x], name, shape)
        if kind == "Elu":
            return self.emit("Elu", [x], name, shape)
        raise NotImplementedError("fused activation " + kind)

    def relu6(self, x, name):
        shape = self.shapes[x]
        a = self.emit("Relu", [x], self.fresh(name + "_a"), shape)
        shifted = self.emit("Sub", [x, self.init(np.array([6.0], np.float32))], self.fresh(name + "_s"), shape)
        b = self.emit("Relu", [shifted], self.fresh(name + "_b"), shape)
        return self.emit("Sub", [a, b], name, shape)

    def conv(self, node, depthwise):
        name = node["name"]
        x = self.value(node["input"][0])
        f = self.consts[self.src(node["input"][1])]
        strides = (attr_list(node, "strides") or [1, 1, 1, 1])[1:3]
        dilations = (attr_list(node, "dilations") or [1, 1, 1, 1])[1:3]
        kh, kw = f.shape[0], f.shape[1]
        in_shape = self.shapes[x]
        pads, oh, ow = self.conv_pads(node, in_shape, kh, kw, strides, dilations)
        if depthwise:
            c, m = f.shape[2], f.shape[3]
            weight = f.transpose(2, 3, 0, 1).reshape(c * m, 1, kh, kw)
            group, out_c = c, c * m
        else:
            weight = f.transpose(3, 2, 0, 1)
            group, out_c = 1, f.shape[3]
        inputs = [x, self.init(weight.astype(np.float32), name + "_w")]
        ops = fused_ops(node)
        if ops and ops[0] == "BiasAdd":
            inputs.append(self.init(self.consts[self.src(node["input"][2])].astype(np.float32), name + "_b"))
            ops = ops[1:]
        shape = [in_shape[0], out_c, oh, ow]
        out = name if not ops else self.fresh(name + "_conv")
        self.emit("Conv", inputs, out, shape, kernel_shape=[kh, kw], strides=strides, dilations=dilations,
                  pads=pads, group=group)
        for i, op in enumerate(ops):
            out = self.activation(op, out, name if i == len(ops) - 1 else self.fresh(name + "_" + op))
        return out

    def conv_transpose(self, node):
        name = node["name"]
        sizes = [int(v) for v in self.consts[self.src(node["input"][0])]]
        f = self.consts[self.src(node["input"][1])]  # [H, W, out, in]
        x = self.value(node["input"][2])
        strides = (attr_list(node, "strides") or [1, 1, 1, 1])[1:3]
        kh, kw = f.shape[0], f.shape[1]
        in_shape = self.shapes[x]
        out_h, out_w = sizes[1], sizes[2]
        pads = []
        for i, (n_in, n_out, k) in enumerate([(in_shape[2], out_h, kh), (in_shape[3], out_w, kw)]):
            total = max((n_in - 1) * strides[i] + k - n_out, 0)
            pads.append((total // 2, total - total // 2))
        weight = f.transpose(3, 2, 0, 1).astype(np.float32)
        return self.emit("ConvTranspose", [x, self.init(weight, name + "_w")], name, [in_shape[0], f.shape[2], out_h, out_w],
                         kernel_shape=[kh, kw], strides=strides, pads=[pads[0][0], pads[1][0], pads[0][1], pads[1][1]])

    def binary(self, node, op):
        name = node["name"]
        a, b = node["input"][0], node["input"][1]
        va, vb = self.value(a), self.value(b)
        if va is None and vb is None:
            raise NotImplementedError("constant folding of " + name)
        like = self.shapes[va if va is not None else vb]
        ia = va if va is not None else self.init(self.const_for(self.consts[self.src(a)], like), name + "_k")
        ib = vb if vb is not None else self.init(self.const_for(self.consts[self.src(b)], like), name + "_k")
        shape = like
        if va is not None and vb is not None and len(self.shapes[vb]) > len(shape):
            shape = self.shapes[vb]
        return self.emit(op, [ia, ib], name, shape)

    def clamp_const(self, node, minimum):
        # Minimum(x, c) = x - Relu(x - c); Maximum(x, c) = x + Relu(c - x)
        name = node["name"]
        a, b = node["input"][0], node["input"][1]
        x = self.value(a) if self.value(a) is not None else self.value(b)
        c = self.consts[self.src(b)] if self.value(b) is None else self.consts[self.src(a)]
        shape = self.shapes[x]
        k = self.init(self.const_for(c, shape), name + "_k")
        if minimum:
            d = self.emit("Sub", [x, k], self.fresh(name + "_d"), shape)
            r = self.emit("Relu", [d], self.fresh(name + "_r"), shape)
            return self.emit("Sub", [x, r], name, shape)
        d = self.emit("Sub", [k, x], self.fresh(name + "_d"), shape)
        r = self.emit("Relu", [d], self.fresh(name + "_r"), shape)
        return self.emit("Add", [x, r], name, shape)

    def pool(self, node, op):
        name = node["name"]
        x = self.value(node["input"][0])
        k = attr_list(node, "ksize")[1:3]
        s = attr_list(node, "strides")[1:3]
        in_shape = self.shapes[x]
        pads, oh, ow = self.conv_pads(node, in_shape, k[0], k[1], s, [1, 1])
        extra = {"count_include_pad": 0} if op == "AveragePool" else {}
        return self.emit(op, [x], name, [in_shape[0], in_shape[1], oh, ow], kernel_shape=k, strides=s, pads=pads, **extra)

    def resize(self, node):
        name = node["name"]
        x = self.value(node["input"][0])
        size = [int(v) for v in self.consts[self.src(node["input"][1])]]
        in_shape = self.shapes[x]
        scales = np.array([1, 1, size[0] / in_shape[2], size[1] / in_shape[3]], dtype=np.float32)
        if attr_bool(node, "align_corners"):
            mode = "align_corners"
        elif attr_bool(node, "half_pixel_centers"):
            mode = "half_pixel"
        else:
            mode = "asymmetric"
        roi = self.init(np.array([], dtype=np.float32), name + "_roi")
        return self.emit("Resize", [x, roi, self.init(scales, name + "_scales")], name,
                         [in_shape[0], in_shape[1], size[0], size[1]], mode="linear",
                         coordinate_transformation_mode=mode)

    def reduce_mean(self, node):
        name = node["name"]
        x = self.value(node["input"][0])
        axes = [int(a) for a in np.atleast_1d(self.consts[self.src(node["input"][1])])]
        shape = self.shapes[x]
        if len(shape) == 4:
            axes = [{0: 0, 1: 2, 2: 3, 3: 1}[a % 4] for a in axes]
        keep = attr_bool(node, "keep_dims")
        if sorted(axes) == [2, 3] and len(shape) == 4:
            pooled = self.emit("GlobalAveragePool", [x], name if keep else self.fresh(name + "_gap"), [shape[0], shape[1], 1, 1])
            if keep:
                return pooled
            return self.emit("Reshape", [pooled, self.init(np.array([shape[0], shape[1]], np.int64), name + "_shape")],
                             name, [shape[0], shape[1]])
        out = [d for i, d in enumerate(shape) if i not in axes] if not keep else [1 if i in axes else d for i, d in enumerate(shape)]
        return self.emit("ReduceMean", [x], name, out, axes=axes, keepdims=1 if keep else 0)

    def pad(self, node):
        """Zero padding with constant amounts; an NHWC [4, 2] table becomes NCHW pads."""
        name = node["name"]
        x = self.value(node["input"][0])
        shape = self.shapes[x]
        p = np.asarray(self.consts[self.src(node["input"][1])], np.int64).reshape(-1, 2)
        if len(shape) == 4:
            p = p[[0, 3, 1, 2]]
        out = [d + int(a) + int(b) for d, (a, b) in zip(shape, p)]
        pads = np.concatenate([p[:, 0], p[:, 1]]).astype(np.int64)
        return self.emit("Pad", [x, self.init(pads, name + "_pads")], name, out, mode="constant")

    def squeeze(self, node):
        name = node["name"]
        x = self.value(node["input"][0])
        shape = self.shapes[x]
        dims = attr_list(node, "squeeze_dims")
        if len(shape) == 4 and dims:
            dims = [{0: 0, 1: 2, 2: 3, 3: 1}[d % 4] for d in dims]
        out = [d for i, d in enumerate(shape) if (i not in dims if dims else d != 1)]
        return self.emit("Reshape", [x, self.init(np.array(out, np.int64), name + "_shape")], name, out)

    def matmul(self, node):
        name = node["name"]
        x = self.value(node["input"][0])
        w = self.consts[self.src(node["input"][1])].astype(np.float32)
        if attr_bool(node, "transpose_b"):
            w = w.T
        shape = self.shapes[x]
        if len(shape) != 2:
            x = self.emit("Flatten", [x], self.fresh(name + "_flat"), [shape[0], int(np.prod(shape[1:]))], axis=1)
        inputs = [x, self.init(w, name + "_w")]
        ops = fused_ops(node)
        if ops and ops[0] == "BiasAdd":
            inputs.append(self.init(self.consts[self.src(node["input"][2])].astype(np.float32), name + "_b"))
            ops = ops[1:]
        else:
            inputs.append(self.init(np.zeros([w.shape[1]], np.float32), name + "_b"))
        out = name if not ops else self.fresh(name + "_mm")
        self.emit("Gemm", inputs, out, [self.shapes[x][0], w.shape[1]])
        for i, op in enumerate(ops):
            out = self.activation(op, out, name if i == len(ops) - 1 else self.fresh(name + "_" + op))
        return out

    def node(self, n):
        op = n["op"]
        name = n["name"]
        if op == "Const":
            return
        if op == "Placeholder":
            dims = [int(d["size"]) for d in n["attr"]["shape"]["shape"]["dim"]]
            dims = [1 if d < 0 else d for d in dims]
            shape = [dims[0], dims[3], dims[1], dims[2]] if len(dims) == 4 else dims
            self.inputs.append(helper.make_tensor_value_info("input", TensorProto.FLOAT, shape))
            if name == "input":
                self.shapes[name] = shape
            else:
                self.emit("Identity", ["input"], name, shape)
            return
        if op in ("Conv2D", "_FusedConv2D"):
            return self.conv(n, False)
        if op in ("DepthwiseConv2dNative", "FusedDepthwiseConv2dNative"):
            return self.conv(n, True)
        if op == "Conv2DBackpropInput":
            return self.conv_transpose(n)
        if op in ("Add", "AddV2", "BiasAdd"):
            return self.binary(n, "Add")
        if op == "Sub":
            return self.binary(n, "Sub")
        if op == "Mul":
            return self.binary(n, "Mul")
        if op == "RealDiv":
            return self.binary(n, "Div")
        if op == "AddN":
            ins = [self.value(i) for i in n["input"]]
            out = ins[0]
            for k, i in enumerate(ins[1:]):
                out = self.emit("Add", [out, i], name if k == len(ins) - 2 else self.fresh(name), self.shapes[ins[0]])
            return out
        if op in ("Minimum", "Maximum"):
            if self.value(n["input"][0]) is None or self.value(n["input"][1]) is None:
                return self.clamp_const(n, op == "Minimum")
            return self.binary(n, "Min" if op == "Minimum" else "Max")
        if op in ("Relu", "Sigmoid", "Tanh", "Elu", "Relu6"):
            return self.activation(op, self.value(n["input"][0]), name)
        if op in ("Abs", "Sqrt", "Exp"):
            x = self.value(n["input"][0])
            return self.emit(op, [x], name, self.shapes[x])
        if op == "Identity":
            x = self.value(n["input"][0])
            return self.emit("Identity", [x], name, self.shapes[x])
        if op == "AvgPool":
            return self.pool(n, "AveragePool")
        if op == "MaxPool":
            return self.pool(n, "MaxPool")
        if op == "ResizeBilinear":
            return self.resize(n)
        if op == "Mean":
            return self.reduce_mean(n)
        if op == "Squeeze":
            return self.squeeze(n)
        if op == "Pad":
            return self.pad(n)
        if op == "Neg":
            x = self.value(n["input"][0])
            return self.emit("Mul", [x, self.init(np.array([-1], np.float32), name + "_k")], name, self.shapes[x])
        if op == "ConcatV2":
            ins = [self.value(i) for i in n["input"][:-1]]
            axis = int(self.consts[self.src(n["input"][-1])])
            shape = list(self.shapes[ins[0]])
            if len(shape) == 4:
                axis = {0: 0, 1: 2, 2: 3, 3: 1}[axis % 4]
            shape[axis] = sum(self.shapes[i][axis] for i in ins)
            return self.emit("Concat", ins, name, shape, axis=axis)
        if op == "_FusedMatMul" or op == "MatMul":
            return self.matmul(n)
        if op == "Softmax":
            x = self.value(n["input"][0])
            return self.emit("Softmax", [x], name, self.shapes[x], axis=len(self.shapes[x]) - 1)
        raise NotImplementedError("%s (%s)" % (op, name))

    def convert(self, outputs, start=None):
        if start:
            placeholder = next(n for n in self.nodes if n["op"] == "Placeholder")
            for n in self.nodes:
                if n["name"] == start:
                    n["op"] = "Placeholder"
                    n["attr"] = {"shape": placeholder["attr"]["shape"]}
                    n["input"] = []
            placeholder["op"] = "Unused"
        wanted = set(outputs)
        needed = set()
        by_name = {n["name"]: n for n in self.nodes}
        stack = list(wanted)
        while stack:
            name = stack.pop()
            if name in needed or name not in by_name:
                continue
            needed.add(name)
            stack.extend(self.src(i) for i in by_name[name].get("input", []))
        for n in self.nodes:
            if n["name"] in needed:
                self.node(n)
        outs = [helper.make_tensor_value_info(o, TensorProto.FLOAT, self.shapes[o]) for o in outputs]
        graph = helper.make_graph(self.onnx_nodes, "converted", self.inputs, outs, self.initializers)
        model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 11)], producer_name="quillframe")
        model.ir_version = 6
        onnx.checker.check_model(model)
        return model


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("model")
    p.add_argument("out")
    p.add_argument("--outputs", help="comma-separated node names (default: the signature's outputs)")
    p.add_argument("--input", help="the node whose output is fed as the graph's input")
    args = p.parse_args()
    if args.outputs:
        outputs = args.outputs.split(",")
    else:
        sig = json.load(open(args.model)).get("signature", {}).get("outputs", {})
        outputs = [k.split(":")[0] for k in sig]
    model = Converter(args.model).convert(outputs, args.input)
    tmp = args.out + ".tmp"
    onnx.save(model, tmp)
    os.replace(tmp, args.out)


if __name__ == "__main__":
    try:
        main()
    except NotImplementedError as e:
        sys.exit("tfjs_to_onnx: unsupported operator: %s" % e)
