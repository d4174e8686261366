// The measuring peer of `make bench`: opens an IFC model with web-ifc and reads every instance of
// the classes our conversion schema lists, as a reader for the web would before using them.
//
//   node bench/peer/read_model.js MODEL.ifc C2V-IfcClassList.txt
//
// Prints one line of JSON: {"ok":true,"seconds":..,"instances":..} with the time from reading the
// file to the last instance read (Node's start and the WebAssembly set-up are left out, in the
// peer's favour), or {"ok":false,"error":".."} when it cannot (WebAssembly memory on big models).
'use strict';

const fs = require('fs');
const WebIFC = require('web-ifc');

async function main() {
  const [modelPath, classListPath] = process.argv.slice(2);
  if (!modelPath || !classListPath) {
    console.error('usage: node read_model.js MODEL.ifc C2V-IfcClassList.txt');
    process.exit(2);
  }
  // The listed classes, by the type code of their upper-cased name; web-ifc lacks a few IFC2X3-only
  // names in its newest schema, which are then left out.
  const codes = new Set();
  for (const line of fs.readFileSync(classListPath, 'latin1').split(/\r?\n/)) {
    const name = line.trim().split(/\s+/)[0];
    if (!name) continue;
    const code = WebIFC[name.toUpperCase()];
    if (typeof code === 'number') codes.add(code);
  }

  const api = new WebIFC.IfcAPI();
  await api.Init();
  const start = process.hrtime.bigint();
  let instances = 0;
  try {
    const data = fs.readFileSync(modelPath);
    const modelID = api.OpenModel(new Uint8Array(data.buffer, data.byteOffset, data.byteLength));
    if (modelID < 0) throw new Error('OpenModel failed');
    for (const code of codes) {
      const ids = api.GetLineIDsWithType(modelID, code, false);
      for (let i = 0; i < ids.size(); ++i) {
        const line = api.GetLine(modelID, ids.get(i));
        if (line) ++instances;
      }
    }
    api.CloseModel(modelID);
  } catch (error) {
    console.log(JSON.stringify({ ok: false, error: String(error && error.message ? error.message : error) }));
    return;
  }
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  console.log(JSON.stringify({ ok: true, seconds, instances, classes: codes.size }));
}

main().catch((error) => {
  console.log(JSON.stringify({ ok: false, error: String(error && error.message ? error.message : error) }));
});
