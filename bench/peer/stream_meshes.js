// The meshing peer of `make bench`: opens an IFC model with web-ifc and meshes every product
// (spaces included), as a viewer or a take-off tool built on it would before measuring anything.
//
//   node bench/peer/stream_meshes.js MODEL.ifc
//
// Prints one line of JSON: {"ok":true,"seconds":..,"products":..,"triangles":..} with the time from
// reading the file to the last mesh (Node's start and the WebAssembly set-up are left out, in the
// peer's favour), or {"ok":false,"error":".."} when it cannot (WebAssembly memory on big models).
'use strict';

const fs = require('fs');
const WebIFC = require('web-ifc');

async function main() {
  const modelPath = process.argv[2];
  if (!modelPath || process.argv.length > 3) {
    console.error('usage: node stream_meshes.js MODEL.ifc');
    process.exit(2);
  }
  const api = new WebIFC.IfcAPI();
  await api.Init();
  const start = process.hrtime.bigint();
  let products = 0;
  let triangles = 0;
  try {
    const data = fs.readFileSync(modelPath);
    const modelID = api.OpenModel(new Uint8Array(data.buffer, data.byteOffset, data.byteLength));
    if (modelID < 0) throw new Error('OpenModel failed');
    // A mesh is only made when its geometry is asked for: count its triangles so that the work
    // cannot be skipped.
    const onMesh = (mesh) => {
      ++products;
      for (let i = 0; i < mesh.geometries.size(); ++i) {
        const geometry = api.GetGeometry(modelID, mesh.geometries.get(i).geometryExpressID);
        triangles += geometry.GetIndexDataSize() / 3;
        geometry.delete();
      }
    };
    api.StreamAllMeshes(modelID, onMesh);
    api.StreamAllMeshesWithTypes(modelID, [WebIFC.IFCSPACE], onMesh);
    api.CloseModel(modelID);
  } catch (error) {
    console.log(JSON.stringify({ ok: false, error: String(error && error.message ? error.message : error) }));
    return;
  }
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  console.log(JSON.stringify({ ok: true, seconds, products, triangles }));
}

main().catch((error) => {
  console.log(JSON.stringify({ ok: false, error: String(error && error.message ? error.message : error) }));
});
