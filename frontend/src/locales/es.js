export default {
  es: {},
}
