export default {
  de: {},
}
