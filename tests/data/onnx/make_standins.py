#!/usr/bin/python3
"""Writes the small stand-in ONNX graphs the on-device tests run.

They carry the input and output names and shapes of the real segmentation
and inpainting networks but compute something simple and predictable, so a
test can prove loading, running and the reading of the outputs:

  seg_encoder.onnx   image [1,3,1024,1024] -> image_embedding (16x16 average,
                     [1,3,64,64]), feats_s0 (4x4 average, [1,3,256,256]),
                     feats_s1 (8x8 average, [1,3,128,128])
  seg_prompt.onnx    points [1,2,2], labels [1,2] -> sparse_embeddings,
                     dense_embeddings (the inputs, unchanged in value)
  seg_decoder.onnx   ... -> low_res_masks = 4 * feats_s0 (one mask per colour
                     channel), scores = the channel means of image_embedding
  seg_decoder_narrow.onnx  the same with only two masks and scores
  broken.onnx        an operator OpenCV cannot read
  inpaint.onnx       image [1,3,800,800], mask [1,1,800,800] -> output: the
                     image outside the mask, mid grey (0.5) inside it

Run with Debian's python3-onnx: /usr/bin/python3 make_standins.py
"""
import os

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

HERE = os.path.dirname(os.path.abspath(__file__))
F = TensorProto.FLOAT


def save(graph, name):
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 11)], producer_name="quillframe-tests")
    model.ir_version = 6
    onnx.checker.check_model(model)
    onnx.save(model, os.path.join(HERE, name))


def const(name, value):
    return numpy_helper.from_array(np.array(value, dtype=np.float32), name)


def pool(src, dst, k):
    return helper.make_node("AveragePool", [src], [dst], kernel_shape=[k, k], strides=[k, k])


def encoder():
    nodes = [pool("image", "image_embedding", 16), pool("image", "feats_s0", 4), pool("image", "feats_s1", 8)]
    g = helper.make_graph(nodes, "seg_encoder",
                          [helper.make_tensor_value_info("image", F, [1, 3, 1024, 1024])],
                          [helper.make_tensor_value_info("image_embedding", F, [1, 3, 64, 64]),
                           helper.make_tensor_value_info("feats_s0", F, [1, 3, 256, 256]),
                           helper.make_tensor_value_info("feats_s1", F, [1, 3, 128, 128])])
    save(g, "seg_encoder.onnx")


def prompt():
    nodes = [helper.make_node("Mul", ["points", "one"], ["sparse_embeddings"]),
             helper.make_node("Mul", ["labels", "one"], ["dense_embeddings"])]
    g = helper.make_graph(nodes, "seg_prompt",
                          [helper.make_tensor_value_info("points", F, [1, 2, 2]),
                           helper.make_tensor_value_info("labels", F, [1, 2])],
                          [helper.make_tensor_value_info("sparse_embeddings", F, [1, 2, 2]),
                           helper.make_tensor_value_info("dense_embeddings", F, [1, 2])],
                          [const("one", [1.0])])
    save(g, "seg_prompt.onnx")


def decoder(name, channels):
    nodes = []
    feats = "feats_s0"
    embedding = "image_embedding"
    if channels < 3:
        nodes += [helper.make_node("Slice", ["feats_s0", "starts", "ends", "axes"], ["feats_cut"]),
                  helper.make_node("Slice", ["image_embedding", "starts", "ends", "axes"], ["embedding_cut"])]
        feats, embedding = "feats_cut", "embedding_cut"
    # OpenCV wants every graph input consumed: the inputs the stand-in does
    # not need pass through to outputs of their own.
    nodes += [helper.make_node("Mul", ["sparse_embedding", "four"], ["unused_sparse"]),
              helper.make_node("Mul", ["dense_embedding", "four"], ["unused_dense"]),
              helper.make_node("Mul", ["feats_s1", "four"], ["unused_s1"])]
    nodes += [helper.make_node("Mul", [feats, "four"], ["low_res_masks"]),
              helper.make_node("GlobalAveragePool", [embedding], ["pooled"]),
              helper.make_node("Flatten", ["pooled"], ["scores"], axis=1)]
    inits = [const("four", [4.0])]
    if channels < 3:
        inits += [numpy_helper.from_array(np.array([0], dtype=np.int64), "starts"),
                  numpy_helper.from_array(np.array([channels], dtype=np.int64), "ends"),
                  numpy_helper.from_array(np.array([1], dtype=np.int64), "axes")]
    g = helper.make_graph(nodes, name,
                          [helper.make_tensor_value_info("image_embedding", F, [1, 3, 64, 64]),
                           helper.make_tensor_value_info("sparse_embedding", F, [1, 2, 2]),
                           helper.make_tensor_value_info("dense_embedding", F, [1, 2]),
                           helper.make_tensor_value_info("feats_s0", F, [1, 3, 256, 256]),
                           helper.make_tensor_value_info("feats_s1", F, [1, 3, 128, 128])],
                          [helper.make_tensor_value_info("low_res_masks", F, [1, channels, 256, 256]),
                           helper.make_tensor_value_info("scores", F, [1, channels]),
                           helper.make_tensor_value_info("unused_sparse", F, [1, 2, 2]),
                           helper.make_tensor_value_info("unused_dense", F, [1, 2]),
                           helper.make_tensor_value_info("unused_s1", F, [1, 3, 128, 128])],
                          inits)
    save(g, name + ".onnx")


def broken():
    nodes = [helper.make_node("Unique", ["x"], ["y"], sorted=1)]
    g = helper.make_graph(nodes, "broken", [helper.make_tensor_value_info("x", F, [4])],
                          [helper.make_tensor_value_info("y", F, [4])])
    save(g, "broken.onnx")


def inpaint():
    nodes = [helper.make_node("Concat", ["mask", "mask", "mask"], ["mask3"], axis=1),
             helper.make_node("Mul", ["image", "mask3"], ["inside"]),
             helper.make_node("Sub", ["image", "inside"], ["outside"]),
             helper.make_node("Mul", ["mask3", "half"], ["grey"]),
             helper.make_node("Add", ["outside", "grey"], ["output"])]
    g = helper.make_graph(nodes, "inpaint",
                          [helper.make_tensor_value_info("image", F, [1, 3, 800, 800]),
                           helper.make_tensor_value_info("mask", F, [1, 1, 800, 800])],
                          [helper.make_tensor_value_info("output", F, [1, 3, 800, 800])],
                          [const("half", [0.5])])
    save(g, "inpaint.onnx")


if __name__ == "__main__":
    encoder()
    prompt()
    decoder("seg_decoder", 3)
    decoder("seg_decoder_narrow", 2)
    broken()
    inpaint()
