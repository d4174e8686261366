// The measuring peer of `make check-geometry`: opens an IFC model with web-ifc, meshes every product
// (spaces included) and measures the volume of each product's mesh, for comparison with the volumes
// our conversion computes.
//
//   node bench/peer/mesh_volumes.js MODEL.ifc
//
// Prints one line of JSON per product with a mesh: {"id":1234,"volume":2.58,"closed":true}, the
// volume in cubic metres (web-ifc scales coordinates by the project's length unit; the scaling is
// asked for explicitly so that a change of its default cannot change the unit). `closed` is true
// when every mesh of the product is a closed surface, the only case where its volume means
// something: after merging vertices that lie within WELD_METRES of each other, each undirected edge
// of a non-degenerate triangle is used by exactly two triangles. A product with lines or points
// instead of triangles is not closed. On failure prints {"error":".."} and exits 1.
'use strict';

const fs = require('fs');
const WebIFC = require('web-ifc');

// Vertices closer than this are one; a mesh's vertices are float32, so positions a few kilometres
// from the origin are only good to about a millimetre, but the mesh's own frame is local.
const WELD_METRES = 1e-5;

// The placed mesh's vertices in metres, in the model frame, minus its first vertex: the divergence
// theorem holds for any origin, and a near one keeps the products small.
function placedPositions(vertexData, m) {
  const count = vertexData.length / 6;
  const out = new Float64Array(count * 3);
  for (let v = 0; v < count; ++v) {
    const x = vertexData[v * 6], y = vertexData[v * 6 + 1], z = vertexData[v * 6 + 2];
    out[v * 3] = m[0] * x + m[4] * y + m[8] * z + m[12];
    out[v * 3 + 1] = m[1] * x + m[5] * y + m[9] * z + m[13];
    out[v * 3 + 2] = m[2] * x + m[6] * y + m[10] * z + m[14];
  }
  for (let v = count - 1; v >= 0; --v) {
    out[v * 3] -= out[0];
    out[v * 3 + 1] -= out[1];
    out[v * 3 + 2] -= out[2];
  }
  return out;
}

// Each vertex's representative after welding: the first earlier vertex within WELD_METRES in every
// coordinate, looked up in the grid cells around it so that a cell border splits no pair.
function weldedIndices(positions) {
  const count = positions.length / 3;
  const cells = new Map();
  const welded = new Int32Array(count);
  const cellOf = (value) => Math.floor(value / WELD_METRES);
  for (let v = 0; v < count; ++v) {
    const x = positions[v * 3], y = positions[v * 3 + 1], z = positions[v * 3 + 2];
    const cx = cellOf(x), cy = cellOf(y), cz = cellOf(z);
    let found = -1;
    for (let dx = -1; dx <= 1 && found < 0; ++dx) {
      for (let dy = -1; dy <= 1 && found < 0; ++dy) {
        for (let dz = -1; dz <= 1 && found < 0; ++dz) {
          for (const w of cells.get(`${cx + dx},${cy + dy},${cz + dz}`) || []) {
            if (Math.abs(positions[w * 3] - x) <= WELD_METRES && Math.abs(positions[w * 3 + 1] - y) <= WELD_METRES &&
                Math.abs(positions[w * 3 + 2] - z) <= WELD_METRES) {
              found = w;
              break;
            }
          }
        }
      }
    }
    if (found >= 0) {
      welded[v] = found;
    } else {
      welded[v] = v;
      const key = `${cx},${cy},${cz}`;
      if (!cells.has(key)) cells.set(key, []);
      cells.get(key).push(v);
    }
  }
  return welded;
}

// The signed volume enclosed by the triangles (divergence theorem: the sum of the tetrahedra from the
// origin) and whether they close: every edge of a non-degenerate triangle shared by exactly two.
function measureMesh(positions, indices) {
  const welded = weldedIndices(positions);
  const edgeUses = new Map();
  let sixVolume = 0;
  for (let t = 0; t + 2 < indices.length; t += 3) {
    const a = indices[t], b = indices[t + 1], c = indices[t + 2];
    const ax = positions[a * 3], ay = positions[a * 3 + 1], az = positions[a * 3 + 2];
    const bx = positions[b * 3], by = positions[b * 3 + 1], bz = positions[b * 3 + 2];
    const cx = positions[c * 3], cy = positions[c * 3 + 1], cz = positions[c * 3 + 2];
    sixVolume += ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx);
    const wa = welded[a], wb = welded[b], wc = welded[c];
    if (wa === wb || wb === wc || wa === wc) continue;
    for (const [p, q] of [[wa, wb], [wb, wc], [wc, wa]]) {
      const key = p < q ? p * 4294967296 + q : q * 4294967296 + p;
      edgeUses.set(key, (edgeUses.get(key) || 0) + 1);
    }
  }
  let closed = edgeUses.size > 0;
  for (const uses of edgeUses.values()) {
    if (uses !== 2) {
      closed = false;
      break;
    }
  }
  return { volume: sixVolume / 6, closed };
}

function measureProduct(api, modelID, mesh) {
  let volume = 0;
  let closed = mesh.geometries.size() > 0;
  for (let i = 0; i < mesh.geometries.size(); ++i) {
    const placed = mesh.geometries.get(i);
    if (placed.geomType !== undefined && placed.geomType !== 0) {
      closed = false;
      continue;
    }
    const geometry = api.GetGeometry(modelID, placed.geometryExpressID);
    const vertexData = api.GetVertexArray(geometry.GetVertexData(), geometry.GetVertexDataSize());
    const indices = api.GetIndexArray(geometry.GetIndexData(), geometry.GetIndexDataSize());
    const measured = measureMesh(placedPositions(vertexData, placed.flatTransformation), indices);
    geometry.delete();
    // A mirroring placement turns a mesh inside out; its size is what counts.
    volume += Math.abs(measured.volume);
    closed = closed && measured.closed;
  }
  return { id: mesh.expressID, volume, closed };
}

async function main() {
  const modelPath = process.argv[2];
  if (!modelPath || process.argv.length > 3) {
    console.error('usage: node mesh_volumes.js MODEL.ifc');
    process.exit(2);
  }
  const api = new WebIFC.IfcAPI();
  await api.Init();
  const data = fs.readFileSync(modelPath);
  const modelID = api.OpenModel(new Uint8Array(data.buffer, data.byteOffset, data.byteLength));
  if (modelID < 0) throw new Error(`${modelPath}: web-ifc could not open the model`);
  const seen = new Set();
  const lines = [];
  const onMesh = (mesh) => {
    if (seen.has(mesh.expressID)) return;
    seen.add(mesh.expressID);
    lines.push(JSON.stringify(measureProduct(api, modelID, mesh)));
  };
  const applyLinearScalingFactor = true;
  api.StreamAllMeshes(modelID, onMesh, applyLinearScalingFactor);
  // StreamAllMeshes leaves spaces out; they have volumes of their own to compare.
  api.StreamAllMeshesWithTypes(modelID, [WebIFC.IFCSPACE], onMesh, applyLinearScalingFactor);
  api.CloseModel(modelID);
  process.stdout.write(lines.length ? lines.join('\n') + '\n' : '');
}

main().catch((error) => {
  console.log(JSON.stringify({ error: String(error && error.message ? error.message : error) }));
  process.exit(1);
});
