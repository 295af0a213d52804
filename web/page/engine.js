// Where the engine comes from: VORNE's WebAssembly build in a Web Worker
// (build/web/vorne-worker.js, beside this page), one UCI line per message
// each way. Everything else talks to it through UciClient.
import { UciClient } from './uci.js';

export function startEngine(onError) {
  const worker = new Worker('vorne-worker.js');
  worker.addEventListener('error', event => onError?.(event.message || 'worker error'));
  return new UciClient({
    send: line => worker.postMessage(line),
    onLine: callback => worker.addEventListener('message', event => callback(String(event.data))),
  });
}
