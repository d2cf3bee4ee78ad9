// Running the system's programs in the page, one after another in the same terminal, as one
// replaces the other on a PC. A program is an instance of a WebAssembly module; its side of
// the page is `Module.textshell` (platform/web_backend.cpp).
import createRuntime from "./wasm/textshell.mjs";

// The programs of the web runtime, chosen by the name a module instance is started under.
const kRuntimePrograms = new Set(["start", "txtview"]);
// A game's web build: a module in the site's games folder, as `shlkit web --game` puts it.
const kGameModule = /^games\/[A-Za-z0-9][A-Za-z0-9._-]*\.mjs$/;

// What the site table says to run for a program the shell starts (a DOS name, any letter
// case); null when the table has nothing for it.
function lookUpProgram(table, program) {
  const name = program.replace(/^(\.\/)+/, "").toUpperCase();
  const entry = table !== null && typeof table === "object" && Object.hasOwn(table, name) ? table[name] : null;
  if (typeof entry !== "string") return null;
  if (kRuntimePrograms.has(entry) || kGameModule.test(entry)) return entry;
  return null;
}

// Key bytes typed into the page, one keystroke's sequence per chunk; shared by the programs
// as a PC's keyboard buffer outlives the program that reads it.
export class KeyQueue {
  constructor() {
    this.chunks = [];
    this.waiters = [];
    const channel = new MessageChannel();
    this.turns = [];
    channel.port1.onmessage = () => this.turns.shift()?.();
    this.turnPort = channel.port2;
  }
  push(bytes) {
    this.chunks.push(bytes);
    for (const wake of this.waiters.splice(0)) wake();
  }
  // One turn of the event loop, without the few milliseconds a timer would add.
  nextTurn() {
    return new Promise(resolve => {
      this.turns.push(resolve);
      this.turnPort.postMessage(0);
    });
  }
  async take(room, milliseconds) {
    if (this.chunks.length === 0) {
      if (milliseconds === 0) {
        await this.nextTurn();
      } else {
        await new Promise(resolve => {
          this.waiters.push(resolve);
          if (milliseconds > 0) {
            setTimeout(() => {
              this.waiters = this.waiters.filter(waiter => waiter !== resolve);
              resolve();
            }, milliseconds);
          }
        });
      }
    }
    if (this.chunks.length === 0) return new Uint8Array(0);
    const chunk = this.chunks[0];
    if (chunk.length <= room) return this.chunks.shift();
    this.chunks[0] = chunk.subarray(room);
    return chunk.subarray(0, room);
  }
}

const moduleFactories = new Map([["runtime", createRuntime]]);
// The runtime's WebAssembly, compiled once while the page starts and instantiated for each
// program it runs.
let runtimeModule = null;

export function prepareRuntime() {
  runtimeModule ??= WebAssembly.compileStreaming(fetch(new URL("./wasm/textshell.wasm", import.meta.url)));
  return runtimeModule;
}

async function factoryFor(entry) {
  const key = kRuntimePrograms.has(entry) ? "runtime" : entry;
  if (!moduleFactories.has(key)) moduleFactories.set(key, (await import(new URL(entry, document.baseURI))).default);
  return moduleFactories.get(key);
}

// Runs `entry` (a runtime program or a game module) with `args` (args[0] its own name) in the
// data folder `files`. Resolves when the program ends: its exit code, and the program it asked
// to start next, if any.
export async function runProgram({ entry, args, files, table, terminal, keys, onPrint }) {
  const factory = await factoryFor(entry);
  return new Promise((resolve, reject) => {
    let next = null;
    const textshell = {
      write: bytes => terminal.write(bytes),
      takeKeys: (room, milliseconds) => keys.take(room, milliseconds),
      print: bytes => onPrint(bytes),
      exec(program, execArgs, standIn) {
        const target = lookUpProgram(table, program) ?? (kRuntimePrograms.has(standIn) ? standIn : null);
        if (target === null)
          return `${program} runs outside the browser: this page has no web build of it.`;
        next = { entry: target, args: execArgs };
        return "";
      },
      ended: code => resolve({ code, next }),
    };
    factory({
      // The runtime picks its program by this name; a game gets the name it was started under.
      thisProgram: kRuntimePrograms.has(entry) ? entry : args[0],
      arguments: args.slice(1),
      textshell,
      print: text => terminal.write(text + "\r\n"),
      printErr: text => console.warn(text),
      preRun: [module => {
        module.FS.mkdir("/data");
        for (const [name, bytes] of files) module.FS.writeFile("/data/" + name, bytes);
        module.FS.chdir("/data");
      }],
      onAbort: what => reject(new Error(String(what))),
      ...(kRuntimePrograms.has(entry) ? {
        instantiateWasm(imports, receive) {
          prepareRuntime().then(module => WebAssembly.instantiate(module, imports).then(instance => receive(instance, module)))
            .catch(reject);
          return {};
        },
      } : {}),
    }).catch(reject);
  });
}
